#pragma once
// Translation of windows by the names of their components.
//
// A component takes part when its objectName holds a key between double
// underscores ("la__El_Cons" has the key "El_Cons"). What is translated, by
// widget class:
//   QLabel, QAbstractButton        text            key (not for a label named
//                                                  "im...", which shows a picture)
//   QAction                        text            key
//   QMenu, QGroupBox               title           key
//   page of a QTabWidget           tab text        key
//   every widget and action        tool tip        key + "_hint"
//   QComboBox, QListWidget         item i          key + "_items_" + i
//   QGroupBox of QRadioButtons     title, then the unnamed radio buttons as items
//   QStatusBar                     message         key + "_SimpleText"
//                                  QLabel panel i  key + "_PanelText_" + i
//   the window                     window title    window name + "_caption"
// A widget whose class name starts with "Tfr" is a frame: the window leaves
// its components alone and, when the frame's name holds a key, translates the
// frame as a unit of its own (path frame name + "." + component name).
// Dialogs and other windows inside a window are translated on their own.
class QLabel;
class QObject;
class QString;
class QWidget;
class TTranslater;

// A text built in code in the translator's language (looked up as key, with
// owner as the window that asks); the French text without a translator.
QString TranslatedText(TTranslater* translator, const char* key, const char* french, const QString& owner);

// The texts a window builds in code, in the user's language: a window's
// source takes them with "using window_texts::Tr;" (and Head).
namespace window_texts {
// The text of the key in the program's dictionary; the French text (UTF-8)
// while no data module serves one.
QString Tr(const char* key, const char* french);
QString Tr(const char* key, const QString& french);
QString Tr(const QString& key, const QString& french);
// The text of a dictionary key as it stands (a column title), without the
// prefix of texts built in code; the French text while no data module
// serves one.
QString KeyText(const char* key, const QString& french);
// The head of a row: a label that shows the French text and is named for
// its key, so that the window's translation gives it its text.
QLabel* Head(QWidget* parent, const char* name, const char* french);
}  // namespace window_texts

class TGuiTranslater {
public:
    explicit TGuiTranslater(TTranslater& translator) : m_tr(translator) {}

    // Calls "BeforeTranslate(int)", translates the title under window name +
    // "_caption" and every component with a key, then "AfterTranslate(int)".
    void TranslateForm(QWidget* window);
    void TranslateFrame(QWidget* frame);
    // Every open window of the program (named windows, Qt's own left alone).
    void TranslateOpenForms();

    void TranslateControl(QObject* component, const QString& key);
    void TranslateListBox(QObject* box, const QString& key);
    void TranslateComboBox(QObject* box, const QString& key);
    void TranslateRadioGroup(QObject* group, const QString& key);
    void TranslateStatusBar(QObject* bar, const QString& key);
    void TranslateHintAndCaption(QObject* component, const QString& key);
    void TranslateHint(QObject* component, const QString& key);
    void TranslateCaption(QObject* component, const QString& key);

    // Lets TTranslater::TranslateAll reach the open windows.
    static void Install(TTranslater& translator);

private:
    void TranslateChildren(QObject* parent, const QString& ownerName);
    QString Look(const QString& key, const QString& defaultText, const QString& origin);

    TTranslater& m_tr;
};
