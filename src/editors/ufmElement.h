#pragma once
// TfmElement: the base window bound to one element of the project tree.
//
// It fills its controls from the element while the loading flag is set (so
// that change handlers write nothing), writes every user change back through
// the element's property setter with (inherited false, mark modified true,
// notify true), and then refreshes the dependent controls. It carries the model
// buttons (go to model, reset to model, unlink), the parent button, and keeps
// its caption in step with the element's place in the tree.
//
// Controls bound to a property are declared once in a table (Bind*): the base
// fills them in LoadFromElement, writes them back from their change events and
// gives them the font colour of their property (green while inherited from the
// model) in UpdateControls. Hand-written handlers remain for what has logic.
//
// Editor classes are found by the element's EditorFormClass name in a registry
// (RegisterEditorClass); InstallEditorFactory makes the core open them.
#include "uElement.h"

#include <QPalette>
#include "uVariant.h"

#include <QLabel>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFont;
class QFrame;
class QLabel;
class QScrollArea;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QVBoxLayout;
class TCoreServices;
class TNumericEdit;

class TfmElement : public QWidget, public IElementEditor {
    Q_OBJECT
public:
    explicit TfmElement(QWidget* parent = nullptr);
    ~TfmElement() override;

    // Colours as 0xRRGGBB.
    static constexpr unsigned ModelBackground = 0xC0DCC0;
    static constexpr unsigned InheritedColor = 0x008000;
    static constexpr int ModelPanelHeight = 33;
    static constexpr int BottomPanelHeight = 32;

    TElement* Element() const { return m_element; }
    bool Loading() const { return m_loading; }

    // Completes the window once it is constructed: clears the loading flag
    // and translates the window. SetElement runs it when nobody did.
    virtual void FormCreate();
    bool Created() const { return m_created; }
    virtual void SetElement(TElement* element);

    // ---- IElementEditor ----
    void BringToFront() override;
    void LoadFromElement() override;
    void RefreshCaption() override;
    void UpdateControls() override;
    void AddChildItem(TElement* /*child*/) override {}
    void CloseEditor() override;
    void ElementDestroyed() override;
    void ShowPage(const QString& pageName) override;

    // Called by the translator after the window was translated.
    Q_INVOKABLE void AfterTranslate(int language);
    virtual void AfterTranslate();

    // Writes one property of the element unless loading, then UpdateControls.
    void SetPropertyValue(const Variant& value, bool inherited, bool markModified, bool notify,
                          int property);
    using Setter = std::function<void(const Variant&, bool, bool, bool)>;
    void SetPropertyValue(const Variant& value, bool inherited, bool markModified, bool notify,
                          const Setter& setter);
    void SetPropertyBool(bool checked, bool inherited, bool markModified, bool notify, int property);
    // The code carried by the selected item (its item data); nothing is
    // written while no item is selected.
    void SetPropertyObject(QComboBox* combo, bool inherited, bool markModified, bool notify,
                           int property);

    // Helpers of the concrete editors.
    static void FitDropDownWidth(QComboBox* combo);
    // The five thermal-bridge types, each with its short meaning in the
    // user's language (item data: the type 1..5); called again after a change
    // of language.
    static void FillThermalBridgeTypes(QComboBox* combo);
    // A hint built in code (a control without key of its own): the
    // dictionary's text of key "manual_" + key, again after a change of
    // language.
    void SetCodeHint(QWidget* control, const char* key, const QString& french);
    // Visible when the set is empty, or when the type is 7 or less and its
    // bit is in the set; returns the visibility given.
    static bool ShowForCalcType(int calcType, unsigned char applicability,
                                const QList<QWidget*>& controls);
    static void ShowFirstVisibleTab(QTabWidget* pages, bool keep);
    // Font colour of a control (0xRRGGBB).
    static void SetFontColor(QWidget* control, unsigned rgb);
    static unsigned FontColor(const QWidget* control);
    // The font colour of a property of the element: green while inherited.
    unsigned PropertyColor(int property) const;

    // ---- Declarative binding of controls to properties ----
    // A numeric field: filled with the property's value, written with the
    // displayed number (asFloat) on every change.
    void BindNumeric(TNumericEdit* edit, const QString& key);
    // A radio button that stands for one value of an integer property.
    void BindRadio(QAbstractButton* button, const QString& key, int value);
    // A check box: 1 when checked, else 0.
    void BindCheck(QCheckBox* box, const QString& key);
    // A combo box of (text, code) items: the code is the item data.
    void BindCombo(QComboBox* combo, const QString& key);
    // A field the editor fills and writes itself: declared so that the
    // window knows which property it shows and by which caption.
    void DeclareField(QWidget* control, const QString& key, QWidget* caption = nullptr);
    // The widget whose text captions a bound or declared field (a label, a
    // group box, a button, a tab page), where it is not the label beside it.
    void SetFieldCaption(QWidget* control, QWidget* caption);
    // A field of a table: captioned by the label of its row, the heading of
    // its column and the unit beside it ("row, column unit"), as the user
    // reads it.
    void SetTableFieldCaption(QWidget* control, QWidget* row, QWidget* column, QWidget* unit);
    // A field named by the texts around it, from the outside in: its group or
    // page, its own caption, its unit (one of two alike fields told apart).
    void SetTableFieldCaption(QWidget* control, const QList<QWidget*>& parts);
    // A numeric field of the usual editor layout: a label (objectName
    // "la__" + key unless labelName is given) and the field "en" + property
    // key in the grid row; returns the field.
    TNumericEdit* AddNumericRow(class QGridLayout* grid, int row, const QString& key,
                                const QString& labelName, const QString& labelText, int decimals);
    // A number field as wide as the figures it shows.
    static void FitNumberField(TNumericEdit* edit);

    // ---- Components ----
    QFrame* paModel = nullptr;
    QPushButton* bb__Model = nullptr;
    QPushButton* bb__ResetModel = nullptr;
    QPushButton* bb__Unlink = nullptr;
    QFrame* paBot = nullptr;
    QPushButton* bb__Parent = nullptr;
    QPushButton* bb__Close = nullptr;
    QStatusBar* StatusBar = nullptr;
    // Values an import or the program put in place (TElement::ImportCheck):
    // what the check list says of the element, and the button by which the
    // user confirms them. Shown only while the element carries such a mark.
    QFrame* paImportCheck = nullptr;
    QLabel* laImportCheck = nullptr;
    QPushButton* bb__ConfirmImport = nullptr;
    // Shows or hides the import panel after the element's marks.
    void RefreshImportCheck();
    // Whether the window tells a mark in a place of its own (beside the
    // value concerned, with its own buttons) instead of the import panel.
    // The panel tells and confirms the others, whatever stands beside them.
    virtual bool TellsMarkItself(const QStringList& check) const;
    // The marks the import panel tells and confirms.
    TElement::TMarkFilter PanelMarks() const;

    // The questions asked before a change of the element's model binding
    // drops or unlinks what the user set (a reset to the model, a model's
    // adjacency that unlinks its instances): true to go on. A modal message
    // box unless another is installed (nullptr brings the box back).
    using ModelQuestion = std::function<bool(QWidget* parent, const QString& caption, const QString& text)>;
    static void SetModelQuestion(ModelQuestion question);
    static bool AskModelQuestion(QWidget* parent, const QString& text);

    // What a property is called in this window and the value it shows (the
    // control bound to it; the key and the file text when none is), for the
    // questions that name values.
    virtual QString PropertyCaption(int property) const;
    virtual QString PropertyValueText(int property) const;
    // Every control of the window bound to a property (filled by the base or
    // by the editor itself), with the property's key.
    struct TPropertyField {
        QWidget* Control;
        QString Key;
    };
    QList<TPropertyField> PropertyFields() const;
    // The caption of a field as the user reads it (one line, no mnemonic).
    QString FieldCaption(const QWidget* control) const;
    // The widget whose text is that caption (nullptr: none).
    QWidget* FieldCaptionWidget(const QWidget* control) const;
    // The own values of the element (not taken from its model), one line each:
    // caption and value as the window shows them.
    QStringList OwnValueLines() const;

    // Creates an editor by class name (nullptr when none is registered).
    using Maker = std::function<TfmElement*()>;
    static void RegisterEditorClass(const QString& name, Maker maker);
    static bool EditorClassRegistered(const QString& name);
    // The window of the element's editor class, bound to the element and not
    // yet shown. An editor class that is not registered falls back to the
    // nearest registered base editor of the element's kind.
    static TfmElement* CreateFor(TElement* element);
    // What the core calls from TElement::OpenEditor: create, bind, show.
    static void InstallEditorFactory(TCoreServices& core);

    // Stores what the user typed but did not yet confirm (a grid row being
    // edited). Called on closing, and by the program before a calculation
    // for every open editor.
    virtual void PostPendingEdits() {}
    static void PostPendingEditsOfAll();

protected:
    // The area between the model panel and the bottom panel.
    QVBoxLayout* ClientLayout() const { return m_clientLayout; }
    // The form's designed size; the minimum size follows the constraints.
    void SetDesignSize(int width, int height, int minWidth, int minHeight);
    // After the window's controls came to need more room (a text shown
    // while it is open): it grows to show them, within the screen, and
    // never gets smaller than the user left it.
    void ContentGrew();
    // The line under a field that says why the calculation cannot take what
    // the element holds there: shown with `why`, hidden without; the window
    // grows to read it whole.
    void ShowRefusalLine(QLabel* line, const QString& why);
    // A figure no building has, which the check refuses, said where it is
    // corrected: on the line under its field and by the field's warning
    // mark, whose own remark gives way meanwhile (the mark is hidden
    // otherwise; a caller shows it for its remark). The check holds the
    // calculation on every figure the element holds, so the field stays open
    // to correction even where the element's choice leaves it unused: it is
    // enabled when `inUse`, when refused, and while it is being typed in.
    // True when refused.
    bool ShowFigureRefusal(TNumericEdit* field, double held, bool inUse, QLabel* line, QLabel* mark);

public:
    // Sets a colour of an enabled control (active and inactive windows) and
    // leaves the disabled look to the style.
    static void SetEnabledColor(QPalette& palette, QPalette::ColorRole role, const QColor& colour);

    // What the window needs to show its controls without scrolling.
    QSize ContentMinimumSize() const;
    QSize ContentMinimumSizeAt(int windowWidth) const;
    // The client area that scrolls when the screen is too small.
    QScrollArea* ClientScroll() const { return m_scroll; }

protected:

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    // Sets the loading flag for the scope; cleared on every exit path.
    class LoadingScope {
    public:
        explicit LoadingScope(TfmElement& form) : m_form(form), m_was(form.m_loading) { form.m_loading = true; }
        ~LoadingScope() { m_form.m_loading = m_was; }
    private:
        TfmElement& m_form;
        bool m_was;
    };

    // Fills every bound control from the element (under the loading flag).
    void LoadBoundControls();
    // Font colours of the bound controls.
    void ColourBoundControls();

    // Brings the window's lists of other elements (zones, floors, systems)
    // in line with the project after a change elsewhere: a rename, an
    // addition, a deletion. Runs under the loading flag; base: nothing.
    virtual void RefreshElementLists() {}

    void bb__ParentClick();
    void bb__ModelClick();
    void bb__UnlinkClick();
    void bb__ResetModelClick();

private:
    enum class BindKind { Numeric, Radio, Check, Combo, Declared };
    struct Binding {
        QPointer<QWidget> control;
        QString key;
        BindKind kind;
        int value;
        QPointer<QWidget> caption;
    };
    int BoundIndex(const Binding& b) const;
    // The control bound to (or named for) the property key; nullptr when none.
    QWidget* ControlOf(const QString& key) const;
    void WriteBinding(const Binding& b);
    // Once a change of the project is done: the lists of other elements and
    // the computed figures of the window again.
    void ProjectChanged();
    void PlaceWindow();
    void FitToContent();
    void MeasureAfresh();
    int HiddenInScrollBoxes() const;
    void KeepOnScreen();

    TElement* m_element = nullptr;
    bool m_loading = false;
    bool m_created = false;
    QVBoxLayout* m_clientLayout = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_fitted = false;
    QSize m_openingSize;
    bool m_projectChangePending = false;
    QList<Binding> m_bindings;
    // The row, column and unit that caption a field of a table.
    QHash<const QWidget*, QList<QPointer<QWidget>>> m_tableCaptions;
    struct CodeHint {
        QPointer<QWidget> Control;
        const char* Key;
        QString French;
    };
    QList<CodeHint> m_codeHints;
};

// The windows an editor opens over itself (the layers of a wall, the choice
// of a material, a result table) open where the editors do: below the main
// window's strip, right of the element list, shifted at random, and kept
// below the strip (made lower where the screen has not the room).
void OpenInFreeArea(QWidget* window);

// The comfort hints of SIA 180 (a surface, window or door whose U value is
// too high) stand beside the calculations of the Swiss and European norms,
// never beside another method's (the Italian limits, SBEM).
inline bool ComfortHintsApply(int family) { return family == 0 || family == 1; }

// A line of the import band as it is laid out: each SBEM engine key
// (FLAT-ROOF, HEAT-REC-SYSTEM) is kept whole, so that the line wraps between
// words and never at a key's hyphen. The key's hyphens become no-break
// hyphens where the font draws them, else each is tied to what follows it by
// a word joiner.
QString UnbrokenKeysText(const QString& text, bool noBreakHyphenDrawn);
QString UnbrokenKeysText(const QString& text, const QFont& font);

// The caption of a field that wraps where its column is narrow (a small
// screen) and stands on one line where the window has room for it: a
// wrapping label of its own asks for a narrow column and wraps everywhere.
class TWrapLabel : public QLabel {
public:
    explicit TWrapLabel(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override;
};
