/*
 * Picks one language and loads it twice over, into the catalog behind Translate and into a pair of
 * QTranslator objects for Qt's own lookup. The pair sits in a function-local static, so it can be
 * filled before an application object exists. InstallTranslations then hands it over; with an
 * application already there, LoadTranslations does that itself.
 */
#include "platform/desktop/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>
#include <memory>
#include <vector>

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

void Uninstall(Translators& t) {
  if (!QCoreApplication::instance()) return;
  if (t.ours) QCoreApplication::removeTranslator(t.ours.get());
  if (t.qt) QCoreApplication::removeTranslator(t.qt.get());
}

}  // namespace

bool LoadTranslations(const std::string& folder, std::string_view language) {
  std::vector<std::string> languages;
  if (!language.empty()) {
    // The full name goes before its bare language: "fr_FR" gives "fr_FR", then "fr"; "de" gives
    // just "de".
    languages.emplace_back(language);
    if (const std::size_t underscore = language.find('_'); underscore != std::string_view::npos)
      languages.emplace_back(language.substr(0, underscore));
  }
  const std::string chosen = LoadTranslationCatalog(folder, languages);
  Translators& t = Loaded();
  // Taken out of the application before the resets below destroy them.
  Uninstall(t);
  t.ours.reset();
  if (!chosen.empty()) {
    t.ours = std::make_unique<QTranslator>();
    // A .qm that fails to load leaves ours null, yet the function still returns true, since the
    // result follows the catalog's choice.
    if (!t.ours->load(QString::fromStdString(folder + "/tarvo_" + chosen + ".qm"))) t.ours.reset();
  }
  // Qt's buttons and dialogs in the language of ours, else in the user's own.
  const QLocale locale = !chosen.empty()    ? QLocale(QString::fromStdString(chosen))
                         : language.empty() ? QLocale::system()
                                            : QLocale(QString::fromUtf8(language.data(), qsizetype(language.size())));
  t.qt = LoadFor(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  InstallTranslations();
  return !chosen.empty();
}

void InstallTranslations() {
  if (!QCoreApplication::instance()) return;
  Translators& t = Loaded();
  Uninstall(t);
  if (t.qt) QCoreApplication::installTranslator(t.qt.get());
  // Qt searches the translator installed last first, so ours wins over qtbase where both have a
  // text.
  if (t.ours) QCoreApplication::installTranslator(t.ours.get());
}
