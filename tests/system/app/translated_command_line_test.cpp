// The real program's command line in the user's language, as the environment names it: its help, a mistake, and a
// Start File that cannot be read; and English where the language has no translation.
#include <gtest/gtest.h>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "support/desktop_sandbox.h"
#include "support/program_run.h"

namespace {

struct Case {
  const char* name;
  // Variables set for the program (LANGUAGE is removed first).
  std::vector<std::pair<const char*, const char*>> environment;
  std::vector<std::string> args;
  int status;
  const char* outStart;  // what standard output begins with
  const char* errStart;  // what standard error begins with
};

class TranslatedCommandLineTest : public testing::TestWithParam<Case> {
 protected:
  ProgramOutcome Run(const Case& c) {
    QProcessEnvironment env = DesktopFolders(home_.path().toStdString()).Environment("");
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) env.remove(QString::fromLatin1(name));
    for (const auto& [name, value] : c.environment) env.insert(QString::fromLatin1(name), QString::fromUtf8(value));
    return RunToEnd(LauncherPath(), c.args, env, home_.path());
  }

  QTemporaryDir home_;
};

TEST_P(TranslatedCommandLineTest, SpeaksTheLanguageOfTheEnvironment) {
  ASSERT_TRUE(home_.isValid());
  const Case& c = GetParam();
  const ProgramOutcome outcome = Run(c);
  EXPECT_EQ(outcome.status, c.status) << outcome.err;
  EXPECT_EQ(outcome.out.substr(0, std::string(c.outStart).size()), c.outStart) << outcome.out;
  EXPECT_EQ(outcome.err.substr(0, std::string(c.errStart).size()), c.errStart) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TranslatedCommandLineTest,
    testing::Values(
        Case{"GermanHelp", {{"LANG", "de_DE.UTF-8"}}, {"--help"}, 0, "Aufruf: tarvo [STARTDATEI]\n", ""},
        Case{"FrenchHelpByLcMessages",
             {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}},
             {"-h"},
             0,
             "Utilisation\u00a0: tarvo [FICHIER-DE-DÉMARRAGE]\n",
             ""},
        Case{"LanguageListComesFirst",
             {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "de:fr"}},
             {"--bogus"},
             2,
             "",
             "tarvo: unbekannte Option „--bogus“\n„tarvo --help“ gibt weitere Auskunft.\n"},
        Case{"FrenchUnreadableStartFile",
             {{"LC_ALL", "fr_CA.UTF-8"}},
             {"--run", "missing.str"},
             1,
             "",
             "tarvo\u00a0: impossible de lire le fichier de démarrage «\u00a0missing.str\u00a0». Le fichier n'existe "
             "pas.\n"},
        Case{"NoTranslationMeansEnglish",
             {{"LANG", "sv_SE.UTF-8"}},
             {"--bogus"},
             2,
             "",
             "tarvo: unknown option '--bogus'\nTry 'tarvo --help' for more information.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
