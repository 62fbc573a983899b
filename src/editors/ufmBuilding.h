#pragma once
// TfmBuilding: the editor window of the building, the root element of a
// project. It edits the addresses, the calculation options (period, type of
// works, climate station, required performance, solar heating, altitude,
// soil conductivity, useful fraction, rotation, SBEM options), the Minergie-P
// design weather and three report pages (the Italian technical report, the
// Ticino declaration and the annex G form), and lists the building's zones
// and energy systems with the palettes "Eléments du volume" and "Systèmes".
// What it shows depends on the calculation type of the building and on three
// report options of the main window.
//
// Plain control -> property pairs are declared once (the framework's Bind*
// and the text bindings below); the code here is the page logic.
#include "ufmElementContainer.h"

#include <functional>
#include <limits>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class TfmEfficiencyPicker;
class TNumericEdit;

class TfmBuilding : public TfmElementContainer {
    Q_OBJECT
public:
    explicit TfmBuilding(QWidget* parent = nullptr);

    // ---- Overrides ----
    void FormCreate() override;
    void DefinePalettes() override;
    void ChildrenChanged() override;
    void LoadFromElement() override;
    void UpdateControls() override;
    void AfterTranslate() override;

    // ---- Handlers with logic ----
    void cbMeteoCountryChange();
    void bbRestoreStationClick();
    void cbStationChange();
    void bb__loadClick();
    void bb__saveClick();
    void bb__clearClick();
    void buProduzioneClick();
    void buRegolazioneClick();
    void buDistribuzioneClick();
    void buEmissioneClick();

    // The efficiency pickers are modal; tests may replace how they are run.
    using PickerRunner = std::function<void(TfmEfficiencyPicker&)>;
    static void SetPickerRunner(PickerRunner runner);

    // ---- Components (the rest is found by object name) ----
    QWidget* ts__AddressPage = nullptr;
    QWidget* ts__CalcOptions = nullptr;
    QWidget* ts__MinergieP = nullptr;
    QWidget* ts__Legge10 = nullptr;
    QWidget* ts__TiDeclaration = nullptr;
    QWidget* ts__GFormular = nullptr;

    QGroupBox* gbAddr1 = nullptr;
    QGroupBox* gbAddr2 = nullptr;
    QGroupBox* gbAddr3 = nullptr;
    QGroupBox* gbAddr4 = nullptr;
    QWidget* paAddr1Top = nullptr;
    QWidget* paAddr1DGLS = nullptr;
    QWidget* paAddr1SBEM = nullptr;
    QLineEdit* edName_Bat = nullptr;
    QLineEdit* edN_Permis = nullptr;
    QLineEdit* edrep_maitre = nullptr;
    QLineEdit* edNom_Coll_Res = nullptr;
    QComboBox* lcComune = nullptr;
    QLabel* laProvincia = nullptr;
    QLabel* laComuneTaken = nullptr;
    QLineEdit* edBatCity = nullptr;
    QLineEdit* edBatCity1 = nullptr;
    QLineEdit* edMaitreCity = nullptr;
    QLineEdit* edMaitrePostalCode = nullptr;
    QLineEdit* edBureauCity = nullptr;
    QLineEdit* edBureauPostalCode = nullptr;
    QPushButton* bb__load = nullptr;
    QPushButton* bb__save = nullptr;
    QPushButton* bb__clear = nullptr;

    QPlainTextEdit* meCommentText = nullptr;
    QStackedWidget* pcCalcOptions = nullptr;
    QWidget* tsCalcOptionsOthers = nullptr;
    QWidget* tsCalcOptionsSBEM = nullptr;
    QLabel* laComment = nullptr;
    QGroupBox* gb__Type_Periode = nullptr;
    QComboBox* cb_First__Months = nullptr;
    QComboBox* cb_Last__Months = nullptr;
    QLabel* la__Begin = nullptr;
    QLabel* la__End = nullptr;
    QComboBox* cb__Cat_Trv = nullptr;
    QComboBox* cbMeteoCountry = nullptr;
    QComboBox* cbStation = nullptr;
    // The station the Italian method put in place of the project's, told
    // under the station until the user confirms it or chooses one.
    QLabel* laStationReplaced = nullptr;
    QPushButton* bb__ConfirmStation = nullptr;
    // Once the Italian method is left: the station the project had back, or
    // the one put in place kept (each button names its station).
    QPushButton* bbRestoreStation = nullptr;
    QPushButton* bbKeepStation = nullptr;
    // The station's mark is told under the station list, with its buttons.
    bool TellsMarkItself(const QStringList& check) const override;
    QGroupBox* rg__Type_Perf = nullptr;
    QCheckBox* ck__Solar_Heating = nullptr;
    QLabel* la__T_Init = nullptr;
    TNumericEdit* enT_Init = nullptr;
    TNumericEdit* EnRotation = nullptr;
    TNumericEdit* enAltitude = nullptr;
    TNumericEdit* enSoil_Cond = nullptr;
    TNumericEdit* enF_Utile = nullptr;
    QCheckBox* cbBefore1990 = nullptr;
    QCheckBox* cbbLuxembourg = nullptr;

    QComboBox* cbSBEMBatType = nullptr;
    QComboBox* cbSBEMCompliance = nullptr;
    QComboBox* cbSBEMWeather = nullptr;
    TNumericEdit* enBatHeight = nullptr;
    TNumericEdit* enBatArea = nullptr;
    TNumericEdit* enBatOrientation = nullptr;

    TNumericEdit* enMin[12] = {};
    TNumericEdit* enExtTemp1 = nullptr;
    TNumericEdit* enExtTemp2 = nullptr;

    // Report pages.
    QLabel* laPuissanceHeat = nullptr;
    QLabel* laPuissanceHeat2 = nullptr;
    QLabel* laUNIRend100 = nullptr;
    QLabel* laUNIRend30 = nullptr;
    QLabel* laUNIRendGlobal = nullptr;
    QLabel* laN_Permis = nullptr;
    TNumericEdit* enUNIPotUtile = nullptr;
    TNumericEdit* enUNIRendProd = nullptr;
    TNumericEdit* enUNIRendReg = nullptr;
    TNumericEdit* enUNIRendDistr = nullptr;
    TNumericEdit* enUNIRendEmm = nullptr;
    QPushButton* buProduzione = nullptr;
    QPushButton* buRegolazione = nullptr;
    QPushButton* buDistribuzione = nullptr;
    QPushButton* buEmissione = nullptr;
    QRadioButton* rbTIEsigenze[9] = {};
    TNumericEdit* meUNIGradi = nullptr;
    QLabel* laUNIGradiRefused = nullptr;

private:
    // Item data of the municipality list beside the province (Qt::UserRole).
    static constexpr int ComuneAltitudeRole = Qt::UserRole + 1;
    static constexpr int ComuneDegreeDaysRole = Qt::UserRole + 2;

    // ---- Text bindings: what the framework's Bind* do not cover ----
    enum class TextKind {
        Line,        // a line edit: its text
        Memo,        // a memo: its text
        FieldText,   // a numeric field: its text (decimal separator written ".")
        FieldValue,  // a numeric field: its Value, not rounded as displayed
    };
    struct TextBinding {
        QWidget* control;
        QString key;
        TextKind kind;
    };
    void BindText(QWidget* control, const QString& key, TextKind kind);
    void WriteText(const TextBinding& b);
    void LoadTextBindings();

    // ---- Page construction ----
    void BuildAddressPage();
    void BuildCalcOptionsPage();
    void BuildMinergiePPage();
    void BuildLegge10Page();
    void BuildTicinoPage();
    void BuildGFormularPage();
    QLineEdit* AddLine(QGridLayout* grid, int row, const QString& name, const QString& key,
                       const QString& label, int column = 0);
    // A memo beside its label, or under it (two rows) where the page holds
    // two columns of memos.
    enum class MemoLabel { Beside, Above };
    QPlainTextEdit* AddMemo(QGridLayout* grid, int row, const QString& name, const QString& key,
                            const QString& label, int column = 0, MemoLabel place = MemoLabel::Beside);
    TNumericEdit* AddNumber(QGridLayout* grid, int row, const QString& name, const QString& key,
                            const QString& label, int decimals, bool displayed, int column = 0);
    QCheckBox* AddCheck(QGridLayout* grid, int row, const QString& name, const QString& key,
                        const QString& caption, int span = 2);
    // A check box whose long caption wraps beside it, in a label that names
    // the box (its buddy) and ticks it when clicked.
    QCheckBox* AddWrappedCheck(QGridLayout* grid, int row, const QString& name, const QString& key,
                               const QString& caption, int span = 2);

    // ---- Logic ----
    int Index(const QString& key) const;
    void WriteMinergieP();
    void LoadStation();
    void FillStations(const QString& country);
    void SelectStation(const QString& name);
    void LoadMunicipality();
    void lcComuneChange();
    // The values the last municipality chosen put in place of the project's
    // (altitude, degree days declared), as one text in the window's language;
    // empty when it changed none.
    QString ComuneTakenText() const;
    void edName_BatChange();
    void RefreshReportLabels();
    void RefreshEfficiencyLimits();
    void RefreshGlobalEfficiency();
    void RunPicker(TfmEfficiencyPicker& picker, TNumericEdit* field);
    template <class TPicker> static void Pick(TfmBuilding* form, TPicker*& instance, TNumericEdit* field);
    void rbTIEsigenzeClick(int tag);
    // Declared degree days: the field shows what the project holds (empty
    // when none is declared; a value that cannot be right as it stands,
    // marked and said under the field). A figure no place in Italy can have
    // (ItalianDegreeDaysPossible) is never written: while it is typed the
    // project keeps the value held before, and once the field is left the
    // field shows that value again with the refusal under it.
    bool DeclaredDegreeDaysRefused(const QString& text) const;
    QString HeldDegreeDaysWord(const QString& held) const;
    void ShowHeldDegreeDays();
    void ShowDeclaredDegreeDaysRefusal(const QString& typed);
    void KeepHeldDegreeDays(const QString& typed);
    void meUNIGradiEditingFinished();
    QString m_gradiHeld;       // the project's text when the field last showed it
    QString m_gradiAccepted;   // the field's text of that value
    // What the line under the field says, kept so that it follows a switch
    // of language: the held text that cannot be right (also the field's
    // tooltip), and the figure typed and refused (it takes the line).
    QString m_gradiHeldWrong;
    QString m_gradiRefusedTyped;
    void ShowDegreeDaysLine();
    void FillAddress(const struct TAdresseBlock& block);

    QList<TextBinding> m_texts;
    QList<QLabel*> m_ownerCityLabels;
    QList<QLabel*> m_authorCityLabels;
    QLabel* m_laF_Utile = nullptr;
    QLabel* m_laF_UtileUnit = nullptr;
    QLabel* m_laT_InitUnit = nullptr;
    QLabel* m_laMeteoCountry = nullptr;
    QLabel* m_laN_Permis = nullptr;
    QLabel* m_laRep_Maitre = nullptr;
    QLabel* m_laNom_Coll_Res = nullptr;
    QLabel* m_lastLabel = nullptr;   // the label of the last row added
    bool m_keyedLabels = false;      // captions of new rows are translated
    bool m_wrapCaptions = false;     // captions of new rows wrap where narrow
    QString FieldLabelName(const QString& fieldName) const;
    bool m_ownFillPending = false;
    // What the last municipality chosen put in: its name, the altitude it
    // set and the one before (NaN when it changed none), the degree days
    // declared it set (empty when unchanged).
    struct TComuneTaken {
        QString Comune;
        double Altitude = std::numeric_limits<double>::quiet_NaN();
        double AltitudeBefore = 0;
        QString DegreeDays;
    };
    TComuneTaken m_comuneTaken;
    // The calculation inputs the power shown was worked out from.
    quint64 m_powerStamp = ~quint64(0);
};

// Enters the building editor in the registry of editor classes.
void RegisterBuildingEditors();
