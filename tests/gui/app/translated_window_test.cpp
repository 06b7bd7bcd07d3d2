// The main window, Qt's own dialogs and our message texts in German and French, at both pixel ratios: every text is
// translated, every control's text fits its place, and the window keeps the size it has in English.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTranslator>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/translation.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/window/resource.h"
#include "support/dialog_fixture.h"
#include "support/modal_answer.h"

// Readable failures.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// The texts expected in one language. The control texts are compared without regard to order, the
// three other lists in order.
struct Language {
  const char* code;
  // The template's texts of the controls that have one.
  std::vector<QString> controls;
  std::vector<QString> menus;
  std::vector<QString> showModes;
  // In the order in which the test asks for the buttons, Yes, No, Cancel, which need not be their
  // order on the screen.
  std::vector<QString> yesNoCancel;
  QString saveQuestion;
  // A label of Qt's own file dialog, so it shows whether Qt's translation is loaded beside the
  // program's.
  QString lookIn;
};

// googletest finds this through the argument's namespace, so it must stay in the same one as
// Language. Without it a failure would print the bytes of the whole struct instead of the code.
void PrintTo(const Language& language, std::ostream* out) { *out << language.code; }

const Language kGerman{"de",
                       {"Alle starten", "Beenden", "Neu...", "Entfernen", "< ", ">", "AutoRun",
                        "Anwendung:", "Startordner:", "Programmliste", "Starten als:", "Starten"},
                       {"&Datei", "Liste", "&Hilfe"},
                       {"Normal", "Minimiert", "Maximiert"},
                       {"&Ja", "&Nein", "&Abbrechen"},  // Cancel with the mnemonic the program gives it
                       "Die Datei wurde geändert. Vor dem Schließen speichern?",
                       "Suchen in:"};

const Language kFrench{"fr",
                       {"Tout lancer", "Quitter", "Ajouter...", "Retirer", "< ", ">", "AutoRun",
                        "Applications\u00a0:", "Dossier de départ\u00a0:", "Programmes", "Lancer en\u00a0:", "Lancer"},
                       {"&Fichier", "Liste", "&Aide"},
                       {"Normale", "Réduite", "Agrandie"},
                       {"&Oui", "&Non", "&Annuler"},
                       "Le fichier a été modifié. L'enregistrer avant de fermer\u00a0?",
                       "Voir dans :"};

// Push buttons and check boxes are both QAbstractButton, so the first cast covers the two. Widgets
// of other kinds give a null string.
QString TextOf(QWidget* w) {
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* group = qobject_cast<QGroupBox*>(w)) return group->title();
  return {};
}

// The room a control leaves its text, as its style lays it out.
int RoomOf(QWidget* w) {
  QStyle* style = w->style();
  // Check box and push button ask the style for different parts: the first loses width to its
  // indicator, the second to its frame and padding. A plain widget width would be too generous for
  // both.
  if (auto* check = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton option;
    option.initFrom(check);
    option.text = check->text();
    return style->subElementRect(QStyle::SE_CheckBoxContents, &option, check).width();
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    return style->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
  }
  if (auto* label = qobject_cast<QLabel*>(w)) return label->contentsRect().width();
  // The title of a group box does not reach its edges, so one average character on each side and
  // one more pixel are kept free. A box 200 wide with characters of 7 leaves 200 - 14 - 1 = 185.
  if (auto* group = qobject_cast<QGroupBox*>(w))
    return group->width() - 2 * group->fontMetrics().averageCharWidth() - 1;
  // Another kind of button, such as a radio button, gets past TextControls and lands here. With no
  // room its text fails the fit check, so a new kind of control needs a branch of its own.
  return 0;
}

// The dialog's controls that show a template text, in template order.
std::vector<QWidget*> TextControls(QWidget* dialogWidget) {
  std::vector<QWidget*> found;
  // Direct children only, so that widgets which Qt builds inside the combo box or the list are not
  // taken for controls of the template.
  for (QWidget* w : dialogWidget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QGroupBox*>(w))
      found.push_back(w);
  }
  return found;
}

// The main window built in English first, then in the language of the test.
class TranslatedWindow : public MainDialogTest {
 protected:
  // The English sizes have to be noted before a test changes the language, since StartIn replaces
  // the window they are read from.
  void SetUp() override {
    LoadTranslations(TARVO_TRANSLATIONS_DIR, "en");
    StartProgram("");
    englishFrame = FrameWidget()->size();
    englishDialog = DialogWidget()->size();
  }

  // The language is loaded before the program starts because the window takes its texts while it
  // is built. Widgets fetched earlier belong to the previous window and must be fetched again. A
  // failed ASSERT leaves only this helper, and the calling test then goes on with the English
  // window.
  void StartIn(const char* language) {
    ASSERT_TRUE(LoadTranslations(TARVO_TRANSLATIONS_DIR, language)) << language;
    StartProgram("");
  }

  // The loaded language is not part of the fixture and would outlast it, so English is put back
  // for the tests that follow in the same process, after the base class has cleaned up.
  void TearDown() override {
    MainDialogTest::TearDown();
    LoadTranslations(TARVO_TRANSLATIONS_DIR, "en");
  }

  // Each control shows its text whole within its room, and the window has its English size.
  void ExpectTextsFitInTheEnglishSize() {
    EXPECT_EQ(DialogWidget()->size(), englishDialog);
    EXPECT_EQ(FrameWidget()->size(), englishFrame);
    for (QWidget* w : TextControls(DialogWidget())) {
      const QString text = TextOf(w);
      EXPECT_LE(w->fontMetrics().horizontalAdvance(text), RoomOf(w)) << text.toStdString();
      // A text too long for its place is cut and given an ellipsis, and would then pass the width
      // check above. Finding no ellipsis shows that the text is whole.
      EXPECT_FALSE(text.contains(QChar(0x2026))) << text.toStdString();
    }
  }

  QSize englishFrame;
  QSize englishDialog;
};

class TranslatedWindowTest : public TranslatedWindow, public ::testing::WithParamInterface<Language> {};
// The body equals that of the class above. The separate name lets a run at pixel ratio 2 pick its
// own tests, since the ratio is settled outside these classes.
class TranslatedWindowAtPixelRatio2 : public TranslatedWindow, public ::testing::WithParamInterface<Language> {};

TEST_P(TranslatedWindowTest, ControlsMenusAndShowModesSpeakTheLanguage) {
  const Language& language = GetParam();
  StartIn(language.code);
  // A multiset ignores the order but still counts, so a text that is missing once or shown twice
  // is noticed, which a plain set would miss.
  std::multiset<QString> texts;
  for (QWidget* w : TextControls(DialogWidget())) texts.insert(TextOf(w));
  EXPECT_EQ(texts, std::multiset<QString>(language.controls.begin(), language.controls.end()));
  std::vector<QString> menus;
  for (QAction* action : qobject_cast<QMainWindow*>(FrameWidget())->menuBar()->actions())
    menus.push_back(action->text());
  EXPECT_EQ(menus, language.menus);
  auto* combo = qobject_cast<QComboBox*>(Control(IDC_SHOWMODE));
  ASSERT_NE(combo, nullptr);
  std::vector<QString> modes;
  // Unlike the control texts, the modes are compared in order, so two swapped entries fail.
  for (int i = 0; i < combo->count(); ++i) modes.push_back(combo->itemText(i));
  EXPECT_EQ(modes, language.showModes);
}

TEST_P(TranslatedWindowTest, EveryControlTextFitsAndTheWindowKeepsItsSize) {
  StartIn(GetParam().code);
  ExpectTextsFitInTheEnglishSize();
}

TEST_P(TranslatedWindowAtPixelRatio2, EveryControlTextFitsAndTheWindowKeepsItsSize) {
  // Nothing here sets the ratio. The test stops at once if the process was not started with 2,
  // instead of repeating the check at ratio 1.
  ASSERT_EQ(FrameWidget()->devicePixelRatio(), 2.0);
  StartIn(GetParam().code);
  ExpectTextsFitInTheEnglishSize();
}

// The save question is a real QMessageBox: our text and Qt's own buttons in the language.
TEST_P(TranslatedWindowTest, QtMessageBoxAndFileDialogSpeakTheLanguage) {
  const Language& language = GetParam();
  StartIn(language.code);
  // Takes away the fixture's automatic answer, so that a real QMessageBox opens.
  SetMessageBoxResponder(nullptr);
  QString text;
  QString caption;
  std::vector<QString> buttons;
  // CanClose does not return while the box is open, so the reaction must be registered beforehand.
  // It copies the texts out, because the box need not exist any more when they are compared.
  WhenModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    caption = box->windowTitle();
    for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
      if (QAbstractButton* button = box->button(b)) buttons.push_back(button->text());
    // Rejecting the box counts as Cancel, which is why CanClose is expected to return false.
    box->reject();
  });
  dialog->ListChanged = 1;
  EXPECT_FALSE(dialog->CanClose());
  EXPECT_EQ(text, language.saveQuestion);
  EXPECT_EQ(caption, QString::fromStdString(Translate("MainDialog", "Warning")));
  // The line above alone would also pass if both sides had stayed English, so the caption must
  // differ from its source text too.
  EXPECT_NE(caption, "Warning");
  EXPECT_EQ(buttons, language.yesNoCancel);

  SetFileDialogResponder(nullptr);
  QString lookIn;
  QString title;
  WhenModal<QFileDialog>([&](QFileDialog* chooser) {
    // The label is found by the object name it has in Qt's own dialog. If there is none, lookIn
    // stays empty and the comparison below fails.
    if (auto* label = chooser->findChild<QLabel*>(QStringLiteral("lookInLabel"))) lookIn = label->text();
    title = chooser->windowTitle();
    chooser->reject();
  });
  // The filter is a description and a pattern, each ended by a bar; only the description is
  // translated.
  TOpenSaveDialog::TData data(0, (Translate("StartFile", "Start Files") + "|*.STR|").c_str());
  EXPECT_EQ(TFileOpenDialog(dialog, data).Execute(), IDCANCEL);
  EXPECT_EQ(lookIn, language.lookIn);
  EXPECT_EQ(title, QString::fromStdString(Translate("FileDialog", "Open")));
  EXPECT_NE(title, "Open");
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindowTest, ::testing::Values(kGerman, kFrench),
                         [](const auto& info) { return std::string(info.param.code); });
INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindowAtPixelRatio2, ::testing::Values(kGerman, kFrench),
                         [](const auto& info) { return std::string(info.param.code); });

// A language whose words are longer than the place the English text leaves them.
class LongWords : public QTranslator {
 public:
  // Answers for two texts of the context "Dialog". The null string returned for others makes Qt
  // ask the next translator, so the rest of the window stays English.
  QString translate(const char* context, const char* source, const char*, int) const override {
    if (QLatin1String(context) != QLatin1String("Dialog")) return {};
    if (QLatin1String(source) == QLatin1String("Start all")) return QStringLiteral("Alle Programme auf einmal starten");
    if (QLatin1String(source) == QLatin1String("Programs List"))
      return QStringLiteral("Die Liste der Programme, die starten");
    return {};
  }
  // QTranslator calls itself empty while no file is loaded, as here, and installTranslator then
  // reports failure. This class has texts without a file and must say so.
  bool isEmpty() const override { return false; }
};

TEST_F(TranslatedWindow, TooLongATranslationIsCutWithAnEllipsisAndShownWholeInItsTip) {
  LongWords words;
  // The translator installed last is asked first, so its long texts win over the English ones
  // already loaded.
  QCoreApplication::installTranslator(&words);
  StartProgram("");
  // The window took its texts while it was built, so they stay after the translator is gone, and
  // later lookups no longer reach it.
  QCoreApplication::removeTranslator(&words);
  EXPECT_EQ(DialogWidget()->size(), englishDialog);
  auto* startAll = qobject_cast<QPushButton*>(Control(IDC_STARTALL));
  ASSERT_NE(startAll, nullptr);
  EXPECT_TRUE(startAll->text().endsWith(QChar(0x2026))) << startAll->text().toStdString();
  EXPECT_LE(startAll->fontMetrics().horizontalAdvance(startAll->text()), RoomOf(startAll));
  // What the cut takes from the button must remain readable elsewhere: in the tip for the mouse
  // and in the accessible name for a screen reader.
  EXPECT_EQ(startAll->toolTip(), "Alle Programme auf einmal starten");
  EXPECT_EQ(startAll->accessibleName(), "Alle Programme auf einmal starten");
  const auto groups = DialogWidget()->findChildren<QGroupBox*>();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_TRUE(groups[0]->title().endsWith(QChar(0x2026)));
  EXPECT_LE(groups[0]->fontMetrics().horizontalAdvance(groups[0]->title()), RoomOf(groups[0]));
  EXPECT_EQ(groups[0]->toolTip(), "Die Liste der Programme, die starten");
}

}  // namespace
