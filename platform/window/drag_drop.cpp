/*
 * Turns the local files of a Qt drop into a WM_DROPFILES message. DeliverDrop allocates a record,
 * registers it in the set of live drops and sends it; the handler reads paths with DragQueryFile
 * and may call DragFinish. Membership of that set decides whether a handle may still be used.
 */
#include "platform/window/drag_drop.h"

#include <QByteArray>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/window/drag_drop_p.h"
#include "platform/window/native_window_p.h"

struct TDropRecord {
  std::vector<std::string> files;
};

namespace {

const char* const kAcceptsFiles = "tarvoAcceptsFiles";

std::set<HDROP>& LiveDrops() {
  static std::set<HDROP> drops;
  return drops;
}

// The path as the bytes the file system holds. A name that is not UTF-8 text comes percent-encoded, and decoding
// the address to text would put replacement characters in place of those bytes.
std::string LocalPath(const QUrl& url) {
  std::string path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
  if (const QString host = url.host(); !host.isEmpty()) path = "//" + host.toStdString() + path;
  return path;
}

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) files.push_back(LocalPath(url));
  }
  return files;
}

}  // namespace

void DragAcceptFiles(HWND window, BOOL accept) {
  QWidget* widget = WidgetOf(window);
  if (!widget) return;
  widget->setProperty(kAcceptsFiles, accept != FALSE);
  widget->setAcceptDrops(accept != FALSE);
}

bool AcceptsDroppedFiles(HWND window) {
  QWidget* widget = WidgetOf(window);
  return widget && widget->property(kAcceptsFiles).toBool();
}

bool HoldsLocalFiles(const QMimeData* data) { return !LocalFiles(data).empty(); }

void DeliverDrop(HWND window, const QMimeData* data) {
  auto* drop = new TDropRecord{LocalFiles(data)};
  LiveDrops().insert(drop);
  // The send is synchronous, so the handler has returned before the check below releases a drop it
  // left unfinished.
  SendMessage(window, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  if (LiveDrops().count(drop)) DragFinish(drop);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size) {
  // The handle is looked up before it is dereferenced, so a finished drop yields 0.
  if (!drop || !LiveDrops().count(drop)) return 0;
  if (index == 0xFFFF || index == 0xFFFFFFFF) return static_cast<UINT>(drop->files.size());
  if (index >= drop->files.size()) return 0;
  const std::string& path = drop->files[index];
  if (!buffer) return static_cast<UINT>(path.size());
  if (size == 0) return 0;
  // One byte is kept for the terminator: a 10-byte path with size 5 copies 4 bytes, ends at
  // buffer[4] and returns 4. The cut counts bytes and may split a UTF-8 character.
  const std::size_t n = std::min<std::size_t>(path.size(), size - 1);
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<UINT>(n);
}

void DragFinish(HDROP drop) {
  // Only a handle still in the set is deleted, so null or a repeated call does nothing.
  if (LiveDrops().erase(drop)) delete drop;
}
