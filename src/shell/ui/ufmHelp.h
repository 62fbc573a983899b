#pragma once
// The help window: the user guide (HTML beside the program, one file per
// language) in a browser window of the program.
#include <QDialog>

class QTextBrowser;
class TdmHelvora;

class TfmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfmHelp(TdmHelvora& dm, QWidget* parent = nullptr);

    // Shows the guide of the current language (TdmHelvora::HelpFileName); a
    // missing file is said in the window.
    void LoadGuide();
    // The guide again after a change of language.
    Q_INVOKABLE void AfterTranslate(int language);

    QTextBrowser* tbHelp = nullptr;

private:
    TdmHelvora& m_dm;
};

// Opens the help window, or brings the open one to the front.
TfmHelp* ShowHelp(TdmHelvora& dm, QWidget* parent = nullptr);
