// The translations as shipped: every source text of every language has a finished translation that keeps the
// source's placeholders, menu mnemonics and shortcuts; and the texts are found and used the way the program does.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <cstdlib>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/translation.h"
#include "platform/desktop/translation_catalog.h"

namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;  // "unfinished", "vanished", "obsolete" or empty for a finished one
};

std::vector<Message> ReadTs(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QXmlStreamReader xml(&file);
  std::vector<Message> messages;
  QString context;
  Message current;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) continue;
    const auto name = xml.name();
    if (name == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (name == QLatin1String("message")) {
      current = Message{context, {}, {}, {}};
    } else if (name == QLatin1String("source")) {
      current.source = xml.readElementText();
    } else if (name == QLatin1String("translation")) {
      current.type = xml.attributes().value(QLatin1String("type")).toString();
      current.translation = xml.readElementText();
      messages.push_back(current);
    }
  }
  EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
  return messages;
}

std::multiset<QString> Placeholders(const QString& text) {
  std::multiset<QString> found;
  static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
  for (const auto& match : placeholder.globalMatch(text)) found.insert(match.captured());
  return found;
}

// The mnemonic marks of a menu text: '&' before a letter, "&&" being a plain ampersand.
int Mnemonics(const QString& text) {
  return int(text.count(QLatin1Char('&'))) - 2 * int(text.count(QStringLiteral("&&")));
}

QString TsPath(const char* language) {
  return QStringLiteral(TARVO_SOURCE_DIR "/translations/tarvo_%1.ts").arg(QLatin1String(language));
}

class ShippedTranslation : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedTranslation, EverySourceTextHasAFinishedTranslationThatKeepsItsPlaceholders) {
  const std::vector<Message> messages = ReadTs(TsPath(GetParam()));
  ASSERT_GT(messages.size(), 100u);
  for (const Message& m : messages) {
    const std::string where = (m.context + QStringLiteral(": ") + m.source).toStdString();
    EXPECT_TRUE(m.type.isEmpty()) << m.type.toStdString() << " " << where;
    EXPECT_FALSE(m.translation.isEmpty()) << where;
    EXPECT_EQ(Placeholders(m.translation), Placeholders(m.source)) << where;
    // A text's frame stays: a closing line break, a shortcut after a tab, one mnemonic in a menu item.
    EXPECT_EQ(m.translation.endsWith(QLatin1Char('\n')), m.source.endsWith(QLatin1Char('\n'))) << where;
    if (m.context == QLatin1String("Menu")) {
      const qsizetype tab = m.source.indexOf(QLatin1Char('\t'));
      if (tab >= 0) {
        EXPECT_TRUE(m.translation.endsWith(m.source.mid(tab))) << where;
      }
      EXPECT_EQ(Mnemonics(m.translation), Mnemonics(m.source)) << where;
    }
  }
}

TEST_P(ShippedTranslation, HoldsTheSameTextsAsTheOtherLanguages) {
  std::set<std::pair<QString, QString>> here;
  for (const Message& m : ReadTs(TsPath(GetParam()))) EXPECT_TRUE(here.insert({m.context, m.source}).second);
  for (const QString& other : QDir(QStringLiteral(TARVO_SOURCE_DIR "/translations")).entryList({"tarvo_*.ts"})) {
    std::set<std::pair<QString, QString>> there;
    for (const Message& m : ReadTs(QStringLiteral(TARVO_SOURCE_DIR "/translations/") + other))
      there.insert({m.context, m.source});
    EXPECT_EQ(here, there) << other.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, ShippedTranslation, ::testing::Values("de", "fr"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Substitute, FillsNumberedPlaceholdersInOnePassInAnyOrder) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"Cannot open the Start File\n%1\n\n%2", {"/a b", "gone"}, "Cannot open the Start File\n/a b\n\ngone"},
      {"%2 vor %1", {"eins", "zwei"}, "zwei vor eins"},
      // What an argument brings in is not read again.
      {"%1 and %2", {"%2", "x"}, "%2 and x"},
      // A placeholder without an argument, and a lone or doubled percent sign, stay as written.
      {"%1 %3 100% %%1", {"a"}, "a %3 100% %a"},
      {"ends in %", {}, "ends in %"},
  };
  for (const Case& c : cases) {
    std::string result;
    if (c.args.empty()) result = Substitute(c.text, {});
    if (c.args.size() == 1) result = Substitute(c.text, {c.args[0]});
    if (c.args.size() == 2) result = Substitute(c.text, {c.args[0], c.args[1]});
    EXPECT_EQ(result, c.expected) << c.text;
  }
}

// As the program finds them beside itself; English and a language we have none for keep the source texts.
TEST(Translate, FollowsTheLoadedLanguage) {
  const char* question = "File as been changed. Save file before closing?";
  ASSERT_TRUE(LoadTranslations(TARVO_TRANSLATIONS_DIR, "de_DE"));
  EXPECT_EQ(Translate("MainDialog", question), "Die Datei wurde geändert. Vor dem Schließen speichern?");
  EXPECT_EQ(Translate("MainDialog", "a text nobody marked"), "a text nobody marked");
  ASSERT_TRUE(LoadTranslations(TARVO_TRANSLATIONS_DIR, "fr_CA"));
  EXPECT_EQ(Translate("Menu", "&File"), "&Fichier");
  EXPECT_FALSE(LoadTranslations(TARVO_TRANSLATIONS_DIR, "sv_SE"));
  EXPECT_EQ(Translate("MainDialog", question), question);
  EXPECT_FALSE(LoadTranslations(TARVO_TRANSLATIONS_DIR, "en_US"));
  EXPECT_EQ(Translate("MainDialog", question), question);
  EXPECT_FALSE(LoadTranslations("/nonexistent", "de"));
  EXPECT_EQ(Translate("MainDialog", question), question);
}

// Which languages the environment asks for, as the program without a window reads it.
TEST(UserLanguages, FollowTheLanguageListThenTheLocaleOfMessages) {
  struct Case {
    const char* language;
    const char* all;
    const char* messages;
    const char* lang;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", {"de_DE", "de"}},
      {nullptr, nullptr, "fr_CA.UTF-8", "de_DE.UTF-8", {"fr_CA", "fr"}},
      {nullptr, "fr_FR@euro", "de_DE", "de_DE", {"fr_FR", "fr"}},
      {"de:fr", nullptr, nullptr, "fr_FR.UTF-8", {"de", "fr", "fr_FR", "fr"}},
      {nullptr, nullptr, nullptr, "C.UTF-8", {}},
      {"C", nullptr, nullptr, "de_DE.UTF-8", {}},
      {nullptr, nullptr, nullptr, nullptr, {}},
  };
  for (const Case& c : cases) {
    const std::pair<const char*, const char*> variables[] = {
        {"LANGUAGE", c.language}, {"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}};
    for (const auto& [name, value] : variables) {
      if (value) {
        setenv(name, value, 1);
      } else {
        unsetenv(name);
      }
    }
    EXPECT_EQ(UserLanguages(), c.expected) << (c.language ? c.language : "") << " " << (c.lang ? c.lang : "");
  }
  setenv("LANGUAGE", "en", 1);
}

// The catalogue is read without the toolkit, as the options answered without a window need it.
TEST(TranslationCatalog, TranslatesFromTheCompiledFileAlone) {
  EXPECT_EQ(LoadTranslationCatalog(TARVO_TRANSLATIONS_DIR, {"sv_SE", "sv", "fr_BE", "fr"}), "fr");
  EXPECT_EQ(Translate("CommandLine", "Try 'tarvo --help' for more information.\n"),
            "Essayez «\u00a0tarvo --help\u00a0» pour plus d'informations.\n");
  EXPECT_EQ(Translate("Menu", "&File"), "&Fichier");
  // The same text in another context is that context's.
  EXPECT_EQ(Translate("Dialog", "Start all"), "Tout lancer");
  EXPECT_EQ(Translate("AutoRunTrust", "&Start all"), "&Tout lancer");
  EXPECT_EQ(Translate("Nowhere", "Start all"), "Start all");
  EXPECT_EQ(LoadTranslationCatalog(TARVO_TRANSLATIONS_DIR, {"en_GB", "de"}), "");
  EXPECT_EQ(Translate("Menu", "&File"), "&File");
  // A file that is no catalogue is passed over.
  const std::string folder = testing::TempDir() + "/catalogues";
  QDir().mkpath(QString::fromStdString(folder));
  QFile bad(QString::fromStdString(folder + "/tarvo_de.qm"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a catalogue");
  bad.close();
  EXPECT_EQ(LoadTranslationCatalog(folder, {"de"}), "");
  EXPECT_EQ(Translate("Menu", "&File"), "&File");
}

}  // namespace
