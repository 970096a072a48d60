/*
 * Runs the main window: a table of actions is turned into menus, toolbar and handlers, and the
 * employee list in the centre is m_query shown through m_model in m_grid. StartSequence logs a
 * user in, shows the list and completes the file menu. Login and later changes of m_user lead to
 * ApplyRights, which enables the actions. runWindow closes the list's query while a window is open
 * and reads it again afterwards. m_listShown and m_rememberedEmployee carry the state of the list
 * through this.
 */
#include "shell/ui/frmmain.h"

#include "absences/ui/frmabwesenheiten.h"
#include "absences/ui/frmkontoumbuch.h"
#include "absences/ui/frmplanurlaub.h"
#include "absences/ui/frmueberstunden.h"
#include "database/data.h"
#include "database/messages.h"
#include "database/programfolder.h"
#include "database/userstore.h"
#include "engine/ui/frmfeiertage.h"
#include "engine/ui/frmhandbuchung.h"
#include "engine/ui/frmzeitdatenpruefen.h"
#include "engine/ui/frmzeitabrechnung.h"
#include "engine/zeitmodell.h"
#include "exchange/ui/frmexport2mebolohn.h"
#include "exchange/ui/frmexportlohn.h"
#include "exchange/ui/importactions.h"
#include "masterdata/basiswerte.h"
#include "masterdata/neuermitarbeiter.h"
#include "masterdata/ui/frmeditmitarb.h"
#include "masterdata/ui/frmmadelete.h"
#include "masterdata/ui/frmnewmitarbeiter.h"
#include "reports/ui/frmanwesenheit.h"
#include "reports/ui/frmanwesenheitjetzt.h"
#include "reports/ui/presenceboardview.h"
#include "reports/ui/frmauswlohnart.h"
#include "reports/ui/frmdruckmitarb.h"
#include "reports/ui/frmkalenderlisten.h"
#include "reports/ui/frmlohnabrechnung.h"
#include "reports/ui/reportactions.h"
#include "shell/login.h"
#include "database/processroutines.h"
#include "shell/ui/dbpatheditform.h"
#include "widgets/helpwindow.h"
#include "widgets/querygrid.h"
#include "shell/ui/formaccess.h"
#include "shell/ui/formdatensicherung.h"
#include "shell/ui/formdesign.h"
#include "shell/ui/formpasswordchange.h"
#include "masterdata/ui/frmbasiswerte.h"
#include "masterdata/ui/frmeditstammdaten.h"
#include "shell/ui/uservariant.h"
#include "terminal/ui/frmcptterminal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>

namespace {

// The active employees with tariff, group and cost centre names.
const QStringList kEmployeeQuery = {
    QStringLiteral("SELECT"), QStringLiteral("a.MA_ID, a.MA_NR, a.MA_NAME, a.MA_VNAME, a.MA_GEBDAT,"),
    QStringLiteral("a.MA_EINTDAT, c.TARIF_BEZ, d.GRP_BEZ, a.MA_WMOD, f.KST_BEZ"), QStringLiteral("FROM MITARBEITER a"),
    QStringLiteral("LEFT JOIN TARIF c ON"), QStringLiteral("(c.TARIF_ID=a.TRF_NR)"), QStringLiteral("LEFT JOIN GRUPPEN d ON"),
    QStringLiteral("(d.GRP_ID=a.MA_GRPNR)"), QStringLiteral("LEFT JOIN KOSTENST f ON"), QStringLiteral("(f.KST_ID=a.KST_NR)"),
    QStringLiteral("WHERE"), QStringLiteral("a.MA_AUSGESCHIE=0")};

// field is the column's name in the result, by which the model is asked; source is the same column
// with its table alias, as ORDER BY needs it. SortByColumn goes from one to the other: a click on
// "Tarif" finds TARIF_BEZ and sorts by c.TARIF_BEZ. Every source starts with one alias letter and
// a dot, because mid(2) elsewhere cuts off exactly these two characters.
struct EmployeeColumn { const char* field; const char* source; const char16_t* heading; int width; };
const EmployeeColumn kEmployeeColumns[] = {
    {"MA_NR", "a.MA_NR", u"Pers. Nr.", 73},       {"MA_NAME", "a.MA_NAME", u"Name", 137},
    {"MA_VNAME", "a.MA_VNAME", u"Vorname", 133},  {"MA_GEBDAT", "a.MA_GEBDAT", u"Geb. Datum", 81},
    {"MA_EINTDAT", "a.MA_EINTDAT", u"Eintrittsdatum", 88}, {"TARIF_BEZ", "c.TARIF_BEZ", u"Tarif", 82},
    {"GRP_BEZ", "d.GRP_BEZ", u"Gruppe", 117},     {"MA_WMOD", "a.MA_WMOD", u"Zeitmodell", 110},
    {"KST_BEZ", "f.KST_BEZ", u"Kostenstelle", 88},
};

// The master tables of the "Stammdaten" menu, by action and table code.
const struct { const char* action; char code; } kMasterTables[] = {
    {"actTarife", 'T'},  {"actZuschlaege", 'U'},    {"actZeitkonten", 'Z'},    {"actKostenstellen", 'K'},
    {"actGruppen", 'G'}, {"actAbwesenheiten", 'A'}, {"actAnwesenheiten", 'X'}, {"actLohnarten", 'L'},
};
// The input box for the firm's name, limited to what the base value holds.
std::optional<QString> askFirmNameInBox(QWidget* parent)
{
    QInputDialog box(parent);
    box.setWindowTitle(QStringLiteral("Firmenname"));
    box.setLabelText(QStringLiteral("Die Datenbank wurde neu angelegt. Bitte geben Sie den Namen Ihrer Firma ein.\n"
                                    "Er steht auf den Ausdrucken und als Genehmiger von Überstunden; unter Extra, "
                                    "Basiswerte (Anwenderbezeichnung) können Sie ihn später ändern."));
    box.setInputMode(QInputDialog::TextInput);
    box.setOkButtonText(QStringLiteral("OK"));
    box.setCancelButtonText(QStringLiteral("Später"));
    // QInputDialog has no setting for the length of its text, so the limit goes to the line edit
    // inside it.
    if (auto* field = box.findChild<QLineEdit*>())
        field->setMaxLength(kAnwenderMaxLength);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

} // namespace

TFrmMain::TFrmMain(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmMain"), parent), m_data(data), m_timeModel(std::make_unique<TZeitmodell>(data.Sql))
{
    setWindowTitle(QStringLiteral("Tallwerk"));
    setHelpTopic(QStringLiteral("Inhalt.htm"));
    resize(1000, 620);
    RegisterStammdatenVariant(UserVariant());

    m_grid = new TQueryGrid(&m_model, this);
    m_grid->setObjectName(QStringLiteral("IBGMitarbeiter"));
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->installEventFilter(this);
    m_grid->hide();
    setCentralWidget(m_grid);
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // m_orderField carries the alias, so "a.MA_NAME" is compared as MA_NAME. A first click on
        // another column sorts upwards, a second on the same column downwards, a third upwards
        // again.
        const bool sameColumn = m_model.fieldOf(column).compare(m_orderField.mid(2), Qt::CaseInsensitive) == 0;
        SortByColumn(column, sameColumn && !m_descending);
    });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { m_actions.value(QStringLiteral("actMAEdit"))->trigger(); });
    // Editing and deleting need an employee to act on.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, &TFrmMain::updateEmployeeActions);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &TFrmMain::updateEmployeeActions);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &TFrmMain::updateEmployeeActions);

    m_query.SQL = kEmployeeQuery;
    for (const EmployeeColumn& c : kEmployeeColumns)
        m_query.DisplayColumns << GridColumn{QString::fromLatin1(c.field), c.width, QString::fromUtf16(c.heading), QString()};

    // The order matters: the menus and connectActions look the actions up by name, and a name not
    // yet in m_actions would give a null pointer.
    createActions();
    createMenus();
    createStatusBar();
    connectActions();

    askFirmName = [this] { return askFirmNameInBox(this); };
    m_searchTimer.setSingleShot(true);
    m_searchTimer.setInterval(1000);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] { m_searchText.clear(); });
    // Rights changes take effect once the current event is done, as a posted message would.
    connect(&m_user, &TUserData::changed, this, [this] { QTimer::singleShot(0, this, &TFrmMain::followCurrentUser); });

    // setChecked does not emit triggered, so onTogglePreview does not run and the settings are not
    // written back here.
    m_actions.value(QStringLiteral("actDruckvorschau"))->setChecked(m_data.BaseSettings.Vorschau);
    m_data.BeginWork();
}

// Defaulted here, where zeitmodell.h is included, so that TZeitmodell is a complete type when
// m_timeModel deletes it.
TFrmMain::~TFrmMain() = default;

void TFrmMain::createActions()
{
    for (const TActionDef& def : MainActions()) {
        auto* a = new QAction(def.caption, this);
        a->setObjectName(def.name);
        m_actions.insert(def.name, a);
    }
    // These three must be checkable for triggered to hand the new state to their handlers in
    // connectActions.
    m_actions.value(QStringLiteral("actDruckvorschau"))->setCheckable(true);
    m_actions.value(QStringLiteral("actMAList"))->setCheckable(true);
    m_actions.value(QStringLiteral("actAnwesenheitLeiste"))->setCheckable(true);
    m_actions.value(QStringLiteral("actExit"))->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    m_actions.value(QStringLiteral("actInhalt"))->setShortcut(QKeySequence(Qt::Key_F1));
    m_scriptImport = new QAction(QStringLiteral("SQL-Skript einspielen"), this);
    m_scriptImport->setObjectName(QStringLiteral("actScriptImport"));
    m_scriptImport->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_scriptImport->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only for an action that belongs to a widget, and this one is put in no
    // menu.
    addAction(m_scriptImport);
}

void TFrmMain::createMenus()
{
    for (const QString& title : MainMenus())
        m_menus.insert(title, menuBar()->addMenu(QLatin1Char('&') + title));
    for (const TActionDef& def : MainActions()) {
        QAction* a = m_actions.value(def.name);
        if (def.menu.isEmpty() || def.hidden) {
            addAction(a);  // reachable by its shortcut only, like the hidden menu entries
            continue;
        }
        QMenu* menu = m_menus.value(def.menu);
        if (def.name == QStringLiteral("actExit") || def.name == QStringLiteral("actAbout")
            || def.name == QStringLiteral("actMAList") || def.name == QStringLiteral("actDruckvorschau"))
            menu->addSeparator();
        menu->addAction(a);
    }
    QToolBar* tools = addToolBar(QStringLiteral("Werkzeuge"));
    tools->setObjectName(QStringLiteral("ToolBar"));
    tools->setMovable(false);
    for (const char* name : {"actMANew", "actMAEdit", "actMADel", "actZeitdatenPruefen", "actHandbuchung",
                             "actVerwAbwesenheiten", "actUrlaub", "actExit"})
        tools->addAction(m_actions.value(QString::fromLatin1(name)));
}

void TFrmMain::createStatusBar()
{
    m_dateLabel = new QLabel(this);
    m_userLabel = new QLabel(this);
    m_dateLabel->setMinimumWidth(220);
    statusBar()->addWidget(m_dateLabel);
    statusBar()->addWidget(m_userLabel, 1);
    UpdateStatusBar();
}

void TFrmMain::connectActions()
{
    // Generic, so that a handler may take the checked state or nothing: Qt drops an argument the
    // functor does not accept.
    auto on = [this](const char* name, auto slot) {
        connect(m_actions.value(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    on("actExit", [this] { close(); });
    on("actMAList", [this](bool checked) { ShowEmployeeList(checked); });
    on("actDruckvorschau", [this](bool checked) { onTogglePreview(checked); });
    on("actChangeDB", [this] { onChangeDatabase(); });
    on("actBackup", [this] { runWindow([this] { TFormBackup(m_data, this).exec(); }); });
    on("actRestore", [this] { onRestore(); });
    on("actChangeUser", [this] { runWindow([this] { Login(); }); });
    on("actChangePassword", [this] { onChangePassword(); });
    on("actUsers", [this] { onUsers(); });
    on("actZeitmodelle", [this] { onTimeModels(); });
    for (const auto& table : kMasterTables)
        on(table.action, [this, code = QLatin1Char(table.code)] { onMasterTable(code); });
    on("actBasiswerte", [this] { runWindow([this] { TFrmBasisWerte::Execute(m_data, this); }); });
    on("actFeiertage", [this] {
        runWindow([this] { TFrmFeiertage::Execute(m_data, m_user, this); });
        m_data.LoadLookupLists();
    });
    on("actZeitdatenPruefen", [this] { runWindow([this] { TFrmZeitdatenPruefen::Execute(m_data, m_user, this); }); });
    on("actHandbuchung", [this] { runWindow([this] { TFrmHandbuchung::Execute(m_data, this); }); });
    on("actZeitabrechnung", [this] { runWindow([this] { TFrmZeitabrechnung::Execute(m_data, this); }); });
    on("actCPT", [this] { runWindow([this] { TCPTTerminal::Execute(m_data, this); }); });
    on("actExportLohn", [this] { runWindow([this] { TfrmExportLohn::Execute(m_data, this); }); });
    on("actImportPersonal", [this] {
        const QString caption = action(QStringLiteral("actImportPersonal"))->text().remove(QLatin1Char('&'));
        PauseEmployeeList(false);
        runWindow([this, caption] { RunPersonalImport(m_data, caption, this); });
        m_data.LoadLookupLists();
        PauseEmployeeList(true);
    });
    on("actImportLA", [this] {
        const QString caption = action(QStringLiteral("actImportLA"))->text().remove(QLatin1Char('&'));
        runWindow([this, caption] { RunLohnartImport(m_data, caption, this); });
        m_data.LoadLookupLists();
    });
    on("actExport2MeboLohn", [this] {
        const QString caption = action(QStringLiteral("actExport2MeboLohn"))->text().remove(QLatin1Char('&'));
        runWindow([this, caption] { TfrmExport2MeboLohn::Execute(m_data, caption, this); });
    });
    on("actVerwAbwesenheiten", [this] { runWindow([this] { TFRmAbwesenheiten::Execute(m_data, m_user, this); }); });
    on("actUrlaub", [this] { runWindow([this] { TFrmPlanUrlaub::Execute(m_data, m_user, this); }); });
    on("actUeberstunden", [this] { runWindow([this] { TFRmUeberstunden::Execute(m_data, m_user, this); }); });
    on("actKontenUmbuchen", [this] { runWindow([this] { TFrmKontoUmbuch::Execute(m_data, m_user, this); }); });
    on("actAnwesenheitsliste", [this] { runWindow([this] { TFrmAnwesenheit::Execute(m_data, this); }); });
    on("actAnwesenheitJetzt", [this] { runWindow([this] { TFrmAnwesenheitJetzt::Execute(m_data, this); }); });
    on("actAnwesenheitLeiste", [this](bool checked) { ShowPresencePanel(checked); });
    on("actAbwesenheitsliste", [this] { runWindow([this] { TFRmAbwensenheitsliste::Execute(m_data, this); }); });
    on("actUrlaubsliste", [this] { runWindow([this] { TFrmUrlaubsliste::Execute(m_data, this); }); });
    on("actMitarbeiterliste", [this] { runWindow([this] { TFrmDruckMitarb::Execute(m_data, this); }); });
    on("actAuswLohnart", [this] { runWindow([this] { TfrmAuswLohnart::Execute(m_data, this); }); });
    on("actLohnabrechnung", [this] { runWindow([this] { TFRmLohnabrechnung::Execute(m_data, this); }); });
    on("actZeitraumAbrechnung", [this] { runWindow([this] { TFRmZeitraumabrechnung::Execute(m_data, this); }); });
    on("actMANew", [this] { onNewEmployee(); });
    on("actMAEdit", [this] { onEditEmployee(); });
    on("actMADel", [this] { onDeleteEmployee(); });
    on("actInhalt", [this] { onHelpContents(); });
    on("actAbout", [this] { onAbout(); });
    on("actFernwartung", [this] { onRemoteSupport(); });
    on("actProgrammupdate", [this] { onProgramUpdate(); });
    on("actProgrammdesign", [this] { onProgramDesign(); });
    connect(m_scriptImport, &QAction::triggered, this, [this] { onScriptImport(); });
}

// The ids in displayed order. Take them before PauseEmployeeList(false), which takes the query
// away from the model.
QList<int> TFrmMain::listedEmployeeIds() const
{
    QList<int> ids;
    for (int row = 0; row < m_model.rowCount(); ++row)
        ids << m_model.value(row, QStringLiteral("MA_ID")).toInt();
    return ids;
}

// The employee the list stands on after `gone` left it: the next one, else the one before.
int TFrmMain::neighbourInList(const QList<int>& ids, int gone)
{
    const qsizetype at = ids.indexOf(gone);
    if (at < 0)
        return 0;
    // With the ids 4, 7, 9 the loss of 7 gives 9 and the loss of 9 gives 7. If 4 was the sole
    // entry, the result is 0, no employee.
    if (at + 1 < ids.size())
        return ids[at + 1];
    return at > 0 ? ids[at - 1] : 0;
}

// The employee is created only after the entry window was accepted, then selected in the list and
// opened for editing at once. A 0 from Create counts as nothing created: the list then goes back
// to the employee it stood on.
void TFrmMain::onNewEmployee()
{
    TNeuerMitarbeiter employee(m_data);
    if (!TFrmNewMitarbeiter::AskNewEmployee(m_data, employee, this))
        return;
    PauseEmployeeList(false);
    const int id = employee.Create();
    m_data.LoadLookupLists();
    // Comes after the pause, which stores the current employee in m_rememberedEmployee and would
    // overwrite the new id.
    if (id != 0)
        m_rememberedEmployee = id;
    PauseEmployeeList(true);
    if (id != 0)
        editEmployee(id);
}

void TFrmMain::onEditEmployee()
{
    if (const int id = currentEmployeeId(); id != 0)
        editEmployee(id);
}

void TFrmMain::editEmployee(int employeeId)
{
    // Read before the pause, as the query is gone from the model afterwards. The same ids serve
    // later to find the neighbour of a deleted employee.
    const QList<int> ids = listedEmployeeIds();
    PauseEmployeeList(false);
    const bool mayDelete = m_user.HasRight(0, kRightDelete);
    bool deleted = false;
    const int last = TFrmEditMitarb::EditEmployee(m_data, employeeId, ids, mayDelete, this, &deleted);
    m_data.LoadLookupLists();
    // The row of a deleted employee no longer exists, so the list moves to the neighbour;
    // otherwise to the id the window returned.
    m_rememberedEmployee = deleted ? neighbourInList(ids, last) : last;
    PauseEmployeeList(true);
}

void TFrmMain::onDeleteEmployee()
{
    const int id = currentEmployeeId();
    if (id == 0)
        return;
    // Ids, number and name all come from the open list, so they are collected before the pause
    // closes it.
    const QList<int> ids = listedEmployeeIds();
    const QString number = m_grid->currentValue(QStringLiteral("MA_NR")).toString();
    const QString name = m_grid->currentValue(QStringLiteral("MA_NAME")).toString().trimmed() + QStringLiteral(", ")
                         + m_grid->currentValue(QStringLiteral("MA_VNAME")).toString().trimmed();
    PauseEmployeeList(false);
    // When nothing was deleted, m_rememberedEmployee keeps the id stored by the pause and the same
    // row is selected again.
    if (TFrmMaDelete::Execute(m_data, id, number, name, this))
        m_rememberedEmployee = neighbourInList(ids, id);
    PauseEmployeeList(true);
}

void TFrmMain::onProgramDesign()
{
    runWindow([this] {
        if (m_design) {
            m_design->Execute();
            return;
        }
        TFormDesign design(m_data.Setup(), this);
        design.Execute();
    });
}

// Runs open between closing the employee query and reading it again, so changes made in the window
// show in the list and the current employee stays selected. It suits windows that block until they
// are closed: the list comes back as soon as open returns. With the list hidden both pauses do
// nothing.
void TFrmMain::runWindow(const std::function<void()>& open)
{
    PauseEmployeeList(false);
    open();
    PauseEmployeeList(true);
}

// The steps at program start, in a fixed order. Rights and employee list depend on the user, so
// nothing after the login runs when it fails; the caller learns this from false.
bool TFrmMain::StartSequence()
{
    OfferReportUpdate(m_data, QDir(ProgramFolder()).filePath(QStringLiteral("Update")), this);
    if (!Login())
        return false;
    askForFirmNameIfNew();
    ShowEmployeeList(true);
    registerProgram();
    buildProgramMenu();
    return true;
}

void TFrmMain::askForFirmNameIfNew()
{
    if (!askFirmName || !AnwenderWanted(m_data))
        return;
    // A name refused (empty, too long) is asked again; declining keeps the placeholder.
    for (;;) {
        const std::optional<QString> name = askFirmName();
        if (!name || StoreAnwender(m_data, *name))
            return;
    }
}

bool TFrmMain::Login()
{
    TLoginState state;
    // The global Login does the work; the :: keeps this member from calling itself. On failure the
    // user count, the actions and the status bar are left as they were.
    if (!::Login(m_data, m_user, this, &state))
        return false;
    m_activeUsers = state.activeUsers;
    m_canChangePassword = state.mayChangePassword;
    UpdateStatusBar();
    ApplyRights();
    return true;
}

void TFrmMain::ApplyRights()
{
    TRightsState state;
    state.administrator = m_user.IsAdmin();
    state.rightsOf = [this](int area) { return m_user.GetRights(area); };
    state.employeeListShown = m_listShown;
    state.activeUsers = m_activeUsers;
    state.mayChangePassword = m_canChangePassword;
    for (const TActionDef& def : MainActions())
        m_actions.value(def.name)->setEnabled(ActionEnabled(def, state));
    // Follows the loop, which also sets actMAEdit and actMADel from the table: these two need a
    // selected employee as well.
    updateEmployeeActions();
    if (!m_user.HasRight(0, kRightRead) && m_listShown)
        ShowEmployeeList(false);
    if (!m_actions.value(QStringLiteral("actAnwesenheitLeiste"))->isEnabled())
        ShowPresencePanel(false);
}

// The board as a panel beside the employee list, made on first use. It reads itself again
// while shown and stops when hidden.
void TFrmMain::ShowPresencePanel(bool show)
{
    // Keeps the check mark right when the call does not come from the action, as in ApplyRights.
    // It emits no triggered and so does not call this method again.
    m_actions.value(QStringLiteral("actAnwesenheitLeiste"))->setChecked(show);
    if (!show && !m_presenceDock)
        return;
    if (!m_presenceDock) {
        m_presenceDock = new QDockWidget(QStringLiteral("Anwesenheit jetzt"), this);
        m_presenceDock->setObjectName(QStringLiteral("dockAnwesenheit"));
        m_presenceDock->setWidget(new TPresenceBoardView(m_data, m_presenceDock));
        addDockWidget(Qt::RightDockWidgetArea, m_presenceDock);
        // Closing the panel with its own button has to take the check mark away. The signal also
        // reports false when the dock merely lies behind another tab; the test of isVisible then
        // keeps the mark.
        connect(m_presenceDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            if (!visible && !m_presenceDock->isVisible())
                m_actions.value(QStringLiteral("actAnwesenheitLeiste"))->setChecked(false);
        });
    }
    m_presenceDock->setVisible(show);
}

void TFrmMain::followCurrentUser()
{
    // Both values come from the database; without a connection the last ones stay, while the
    // status bar and the actions are still updated.
    if (m_data.IBDatabase.isOpen()) {
        m_activeUsers = CountActiveUsers(m_data);
        m_canChangePassword = currentUserMayChangePassword();
    }
    UpdateStatusBar();
    ApplyRights();
}

// A stored, active user whose password is not fixed; never the implicit administrator of a
// database without users.
bool TFrmMain::currentUserMayChangePassword()
{
    if (m_user.Id() <= 0)
        return false;
    // COALESCE makes an unset flag count as 0. Without it NULL <> 1 would be neither true nor
    // false, and a user with an unset flag would not be counted and could not change the password.
    const QString condition =
        QStringLiteral("WHERE ID = %1 AND COALESCE(ISINVARIABLE, 0) <> 1 AND COALESCE(ISNOTAKTIV, 0) <> 1").arg(m_user.Id());
    return m_data.Sql.Ibcount(QStringLiteral("BENUTZER"), condition) > 0;
}

void TFrmMain::UpdateStatusBar()
{
    // The date is written in German whatever the system's language. It is set anew at each call:
    // at the start, after a login and after a change of the user.
    const QLocale german(QLocale::German, QLocale::Germany);
    m_dateLabel->setText(german.toString(QDate::currentDate(), QLocale::LongFormat));
    m_userLabel->setText(m_user.Name());
}

void TFrmMain::openEmployeeQuery()
{
    // Starts from the bare query each time, otherwise the ORDER BY lines would pile up. With
    // m_orderField "a.MA_NAME" and m_descending set the last line is "ORDER BY a.MA_NAME DESC".
    m_query.SQL = kEmployeeQuery;
    m_query.SQL << QStringLiteral("ORDER BY ") + m_orderField + (m_descending ? QStringLiteral(" DESC") : QString());
    try {
        m_data.BeginWork();
        m_query.Open(m_data.TrDef);
    } catch (const std::exception&) {
        m_query.Close();
        messages().error(QStringLiteral("Die Mitarbeiterliste kann nicht gelesen werden."));
    }
    m_model.setQuery(&m_query);
    m_grid->fitColumns();
    m_grid->setColumnHidden(0, false);
}

void TFrmMain::closeEmployeeQuery()
{
    m_model.setQuery(nullptr);
    m_query.Close();
}

// Called by the signals of grid and model, and directly after a change of rights or of the list's
// visibility. A selected row alone is not enough: deleting and editing each need their own right
// in area 0.
void TFrmMain::updateEmployeeActions()
{
    if (!m_actions.contains(QStringLiteral("actMAEdit")))
        return;  // the menus are not built yet
    const bool chosen = m_listShown && currentEmployeeId() > 0;
    m_actions.value(QStringLiteral("actMADel"))->setEnabled(chosen && m_user.HasRight(0, kRightDelete));
    m_actions.value(QStringLiteral("actMAEdit"))->setEnabled(chosen && m_user.HasRight(0, kRightChange));
}

int TFrmMain::currentEmployeeId() const
{
    // A missing value converts to 0, which the callers take as no employee chosen.
    return m_grid->currentValue(QStringLiteral("MA_ID")).toInt();
}

// Reads the list again and selects the employee. An id that is no longer listed selects no row
// here. A hidden list stays hidden and unread.
void TFrmMain::LocateEmployee(int employeeId)
{
    if (!m_listShown)
        return;
    closeEmployeeQuery();
    openEmployeeQuery();
    const int row = m_model.findRow(QStringLiteral("MA_ID"), employeeId);
    if (row >= 0)
        m_grid->selectRow(row);
}

// false pauses: the current employee is remembered and the query closed. true resumes: the list is
// read again and stands on m_rememberedEmployee. Between the two a caller may put another id
// there, as onNewEmployee does.
void TFrmMain::PauseEmployeeList(bool resume)
{
    if (!m_listShown)
        return;
    if (!resume) {
        m_rememberedEmployee = currentEmployeeId();
        closeEmployeeQuery();
    } else {
        LocateEmployee(m_rememberedEmployee);
    }
}

void TFrmMain::ShowEmployeeList(bool show)
{
    const bool allowed = show && m_user.HasRight(0, kRightRead);
    // Entered when the list has to open or close, and also when showing is asked for without the
    // right. Asking for a list that is already shown and allowed does not read it again.
    if (allowed != m_listShown || show != m_listShown) {
        if (allowed) {
            openEmployeeQuery();
            if (m_model.rowCount() > 0)
                m_grid->selectRow(0);
            m_grid->show();
        } else {
            m_grid->hide();
            closeEmployeeQuery();
        }
        m_listShown = allowed;
    }
    // selectRow above already reported a new row, but while m_listShown was still false; only now
    // can edit and delete be enabled.
    updateEmployeeActions();
    m_data.BaseSettings.MaVisible = m_listShown;
    // A click has already changed the check mark. Without the right it is taken back here, because
    // m_listShown is false.
    m_actions.value(QStringLiteral("actMAList"))->setChecked(m_listShown);
}

// Sorts by the given column and keeps the current employee selected. A column missing from
// kEmployeeColumns changes nothing. With the list hidden the order is only noted and takes effect
// at the next opening.
void TFrmMain::SortByColumn(int column, bool descending)
{
    const QString field = m_model.fieldOf(column);
    for (const EmployeeColumn& c : kEmployeeColumns) {
        if (field.compare(QString::fromLatin1(c.field), Qt::CaseInsensitive) != 0)
            continue;
        const int current = currentEmployeeId();
        m_orderField = QString::fromLatin1(c.source);
        m_descending = descending;
        if (m_listShown) {
            closeEmployeeQuery();
            openEmployeeQuery();
            const int row = m_model.findRow(QStringLiteral("MA_ID"), current);
            if (row >= 0)
                m_grid->selectRow(row);
        }
        m_grid->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        return;
    }
}

// Selects the first row whose sort column begins with the characters typed so far. Typing M and
// then E within a second looks for "ME", not for "E". Without a match the selection stays, and the
// text is kept until the timer clears it.
void TFrmMain::IncrementalSearch(const QString& typed)
{
    m_searchText += typed;
    m_searchTimer.start();
    const QString field = m_orderField.mid(2);  // "a.MA_NAME" -> "MA_NAME"
    for (int row = 0; row < m_model.rowCount(); ++row) {
        const QString text = TQueryModel::displayText(m_model.value(row, field), QString());
        if (text.startsWith(m_searchText, Qt::CaseInsensitive)) {
            m_grid->selectRow(row);
            m_grid->scrollTo(m_model.index(row, 0));
            return;
        }
    }
}

bool TFrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys have no text and Enter none that can be printed, so they go on to the grid,
        // as do combinations with Ctrl or Alt. Shift is not excluded, so capital letters count as
        // typing.
        const bool plainText = !key->text().isEmpty() && key->text().at(0).isPrint()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (plainText) {
            IncrementalSearch(key->text());
            // The key is used up here; otherwise the grid's own keyboard search would react to it
            // too.
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

// Closes the query directly and not through ShowEmployeeList(false): that would set MaVisible to
// false, and the settings written below would lose the fact that the list was shown.
void TFrmMain::closeEvent(QCloseEvent* event)
{
    closeEmployeeQuery();
    m_data.CommitWork(false);
    m_data.WriteBaseSettings();
    TBaseForm::closeEvent(event);
}

void TFrmMain::onTogglePreview(bool checked)
{
    m_data.BaseSettings.Vorschau = checked;
    m_data.WriteBaseSettings();
}

// Switches to another database: hides the list, connects, asks for a login and shows the list.
// Without a connection or a login the end of the program is requested with code 1. onRestore and
// onScriptImport come here too when no database is open afterwards.
void TFrmMain::onChangeDatabase()
{
    ShowEmployeeList(false);
    TDatabasePathDialog dialog(m_data, this);
    m_data.setDatabaseDialog(&dialog);
    const bool connected = m_data.ConnectInteractive();
    // m_data knows the local dialog only while connecting; the pointer is taken back before the
    // dialog goes out of scope.
    m_data.setDatabaseDialog(nullptr);
    if (!connected || !Login()) {
        m_exitCode = 1;
        emit endProgram(1);
        return;
    }
    m_timeModel->ResetModel();
    ShowEmployeeList(true);
}

void TFrmMain::onRestore()
{
    const bool shown = m_listShown;
    ShowEmployeeList(false);
    TFormRestore window(m_data, this);
    const bool restored = window.exec() == QDialog::Accepted;
    m_timeModel->ResetModel();
    // A restore that was not accepted can still have cost the connection, so databaseLost leads to
    // a new login as well.
    if (restored || window.databaseLost()) {
        // Another database now: the clerk logs in again, as after a change of database;
        // without a database the database dialog is offered.
        if (!m_data.IBDatabase.isOpen()) {
            onChangeDatabase();
            return;
        }
        if (!Login()) {
            m_exitCode = 1;
            emit endProgram(1);
            return;
        }
    }
    // After a restore the list is shown even if it was hidden before; after a cancelled window it
    // returns only if it was shown.
    ShowEmployeeList(shown || restored);
}

void TFrmMain::onScriptImport()
{
    const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("SQL-Skript öffnen"), m_data.programFolder(),
                                                      QStringLiteral("SQL-Skripte (*.sql *.txt);;Alle Dateien (*)"));
    if (file.isEmpty())
        return;
    const bool shown = m_listShown;
    ShowEmployeeList(false);
    const TData::ScriptImportResult result = m_data.RunScriptImport(file);
    if (result)
        messages().info(QStringLiteral("Das Skript wurde erfolgreich eingespielt."));
    else if (!result.scriptRan)
        messages().error(QStringLiteral("Beim einspielen des Skripts sind Fehler aufgetreten."));
    m_timeModel->ResetModel();
    if (!result.reconnected) {
        // No database afterwards (RunScriptImport told why): as for any missing connection,
        // the database dialog and a new login, or the end of the program; a failed upgrade
        // ends it at once.
        if (m_data.UpgradeFailed) {
            m_exitCode = 1;
            emit endProgram(1);
        } else {
            onChangeDatabase();
        }
        return;
    }
    if (shown)
        ShowEmployeeList(true);
}

void TFrmMain::onChangePassword()
{
    runWindow([this] { ChangePassword(m_data, m_user, this); });
}

void TFrmMain::onUsers()
{
    runWindow([this] { TFrmEditStammdaten::EditMasterTable(m_data, m_user, QLatin1Char('B'), this); });
    // The window may have changed the users. Their count feeds ApplyRights, so it is taken first.
    m_activeUsers = CountActiveUsers(m_data);
    m_data.LoadLookupLists();
    ApplyRights();
}

void TFrmMain::onTimeModels()
{
    PauseEmployeeList(false);
    runWindow([this] { TFrmEditStammdaten::EditMasterTable(m_data, m_user, QLatin1Char('W'), this); });
    // Saved models are read again by the next check or evaluation, renamed ones in the list.
    m_timeModel->ResetModel();
    PauseEmployeeList(true);
}

// code is a letter from kMasterTables, such as 'K' for actKostenstellen. Users ('B') and time
// models ('W') have handlers of their own, because more has to be refreshed after them.
void TFrmMain::onMasterTable(QChar code)
{
    runWindow([this, code] { TFrmEditStammdaten::EditMasterTable(m_data, m_user, code, this); });
    // The window reloaded the lists on closing; for these three the menu does it once more.
    if (code == QLatin1Char('T') || code == QLatin1Char('U') || code == QLatin1Char('L'))
        m_data.LoadLookupLists();
}

void TFrmMain::onHelpContents()
{
    THelpWindow::ShowTopic(QStringLiteral("Inhalt.htm"), this);
}

void TFrmMain::onAbout()
{
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Info"));
    box.setIconPixmap(windowIcon().pixmap(48, 48));
    // The text is rich text, so the path is escaped: a folder name with an ampersand would
    // otherwise be read as markup.
    box.setText(QStringLiteral("<b>%1</b><br>Zeiterfassung für kleine Betriebe<br><br>Datenbank: %2<br>Schema-Version %3")
                    .arg(ProgramTitle(false, true), m_data.databasePath().toHtmlEscaped())
                    .arg(m_data.IBDatabase.VersionDatabase));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

void TFrmMain::registerProgram()
{
    TUserStore().RegisterProgram(QCoreApplication::applicationFilePath());
}

// Puts the programs from the user store into the menu "Datei". It adds and does not replace, so it
// is meant to run once, at the end of StartSequence.
void TFrmMain::buildProgramMenu()
{
    QMenu* fileMenu = m_menus.value(QStringLiteral("Datei"));
    QAction* anchor = m_actions.value(QStringLiteral("actRestore"));
    // canonicalFilePath resolves links and relative parts, so two spellings of one path compare
    // equal. The tests for this program itself and for duplicates rely on that.
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QStringList listed;
    QList<QAction*> entries;
    for (const TMakerProgram& p : TUserStore().MakerPrograms()) {
        const QFileInfo file(p.Pfad);
        const QString path = file.canonicalFilePath();
        // Left out are entries without name or path, files that do not exist, this program itself
        // and a file already listed.
        if (p.Name.isEmpty() || p.Pfad.isEmpty() || !file.isFile() || path == self || listed.contains(path))
            continue;
        listed << path;
        auto* a = new QAction(p.Name, this);
        a->setToolTip(p.Pfad);
        a->setObjectName(QStringLiteral("program:") + p.Key);
        connect(a, &QAction::triggered, this, [this, name = p.Name, pfad = p.Pfad] { onStartProgram(name, pfad); });
        entries << a;
    }
    if (entries.isEmpty())
        return;
    const QList<QAction*> all = fileMenu->actions();
    const qsizetype at = all.indexOf(anchor);
    // With no action after the anchor, before is null and the entries are appended to the menu.
    QAction* before = at + 1 < all.size() ? all[at + 1] : nullptr;
    // Right after "Datenrücksicherung": a separator line, then the programs.
    QAction* firstEntry = entries.first();
    fileMenu->insertActions(before, entries);
    // Comes after the insertion, since the first entry must already be in the menu. From
    // actRestore, X the menu becomes actRestore, separator, first program, second program, X.
    fileMenu->insertSeparator(firstEntry);
}

void TFrmMain::onStartProgram(const QString& caption, const QString& path)
{
    if (ActivateRunningProgram(path))
        return;
    QString error;
    if (!RunProgram(path, {}, ShowMode::Normal, &error)) {
        QString plain = caption;
        plain.remove(QLatin1Char('&'));
        messages().error(plain + QStringLiteral("\n(") + path + QStringLiteral(")\n\n") + error);
    }
}

void TFrmMain::onRemoteSupport()
{
    const QString program = QDir(m_data.programFolder()).filePath(QStringLiteral("NetviewerK.exe"));
    const int code = ShellExecute(program, {});
    // As with the Windows function of this name, a result up to 32 is an error and a greater one
    // means that the program was started.
    if (code <= 32)
        messages().error(QStringLiteral("Beim Starten der Fernwartungssoftware ist ein Fehler aufgetreten.\nFehlercode: %1").arg(code));
}

void TFrmMain::onProgramUpdate()
{
    const QString program = QDir(m_data.programFolder()).filePath(QStringLiteral("Download.exe"));
    const int code = ShellExecute(program, {QStringLiteral("Tallwerk"), m_data.programFolder(),
                                            QCoreApplication::applicationFilePath()});
    // The same limit as in onRemoteSupport: 32 is an error, 33 a success. After an error this
    // program stays open.
    if (code < 33) {
        messages().error(QStringLiteral("Beim Starten des Automatischen Updates ist ein Fehler aufgetreten.\nFehlercode: %1").arg(code));
        return;
    }
    // Reached only once the other program was started. close goes through closeEvent, which
    // commits the work and writes the settings.
    close();
}

