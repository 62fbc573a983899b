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
class QObject;
class QString;
class QWidget;
class TTranslater;

// A text built in code in the translator's language (looked up as key, with
// owner as the window that asks); the French text without a translator.
QString TranslatedText(TTranslater* translator, const char* key, const char* french, const QString& owner);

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
