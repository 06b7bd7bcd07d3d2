#include "platform/desktop/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>

namespace {

struct Translators {
  std::unique_ptr<QTranslator> ours;
  std::unique_ptr<QTranslator> qt;
};

Translators& Loaded() {
  static Translators loaded;
  return loaded;
}

// The first of the locale's languages that `file` has a translation for, or none.
std::unique_ptr<QTranslator> LoadFor(const QLocale& locale, const QString& file, const QString& folder) {
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, file, QStringLiteral("_"), folder)) return nullptr;
  return translator;
}

// Looks `source` up in the program's own translation.
std::string TranslateLoaded(const char* context, const char* source) {
  if (const auto& ours = Loaded().ours) {
    const QString text = ours->translate(context, source);
    if (!text.isEmpty()) return text.toStdString();
  }
  return source;
}

void Uninstall(Translators& t) {
  if (!QCoreApplication::instance()) return;
  if (t.ours) QCoreApplication::removeTranslator(t.ours.get());
  if (t.qt) QCoreApplication::removeTranslator(t.qt.get());
}

}  // namespace

bool LoadTranslations(const std::string& folder, std::string_view language) {
  const QLocale locale =
      language.empty() ? QLocale::system() : QLocale(QString::fromUtf8(language.data(), qsizetype(language.size())));
  Translators& t = Loaded();
  Uninstall(t);
  t.ours = LoadFor(locale, QStringLiteral("tarvo"), QString::fromStdString(folder));
  t.qt = LoadFor(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  CurrentTranslator() = t.ours ? &TranslateLoaded : nullptr;
  InstallTranslations();
  return t.ours != nullptr;
}

std::string TranslationsFolder(const std::string& programFolder) {
  return programFolder.empty() || programFolder.back() == '/' ? programFolder + "translations"
                                                              : programFolder + "/translations";
}

void InstallTranslations() {
  if (!QCoreApplication::instance()) return;
  Translators& t = Loaded();
  Uninstall(t);
  if (t.qt) QCoreApplication::installTranslator(t.qt.get());
  if (t.ours) QCoreApplication::installTranslator(t.ours.get());
}
