/*
 * Lets a clerk check the bookings of a period, correct them and evaluate the hours. The employee
 * grid leads: a new current row runs openEmployeeDetails, which rereads the bookings and the
 * visible tab, while m_freshTabs records which other tabs are already read for this employee.
 * Checks and evaluations pass through runOver, which sets m_running to hold back actions and list
 * reads, and finish in reopenAndReturnTo. Each list is a query, a model and a grid, and the model
 * is detached before its query is closed or reopened. applyRights follows every change of rows.
 */
#include "engine/ui/frmzeitdatenpruefen.h"

#include "engine/abrechnungsprotokoll.h"

#include "database/bookingtexts.h"
#include "database/data.h"
#include "database/dberror.h"
#include "database/formatting.h"
#include "database/messages.h"
#include "database/timevalue.h"
#include "database/userstore.h"
#include "engine/buchen.h"
#include "engine/daytimeline.h"
#include "engine/ui/arbzgtab.h"
#include "engine/ui/daytimelinewidget.h"
#include "engine/ui/frmeditzeitscheibe.h"
#include "reports/store/reportstore.h"
#include "reports/ui/reportactions.h"
#include "reports/ui/reportdesigner.h"
#include "database/processroutines.h"
#include "widgets/cancelrequest.h"
#include "widgets/periodpickers.h"
#include "widgets/progresswindow.h"
#include "widgets/querygrid.h"
#include "database/userdata.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Rights of the booking actions in this window.
constexpr int kBookingArea = 22;
constexpr int kMayAdd = 2;
constexpr int kMayDelete = 4;
constexpr int kMayEdit = 8;

// The text is part of the key in the stored settings; with another spelling, heights saved so far
// would no longer be found.
const QString kSplitterKey = QStringLiteral("Slitter-Rohdaten");

// The parameter is the start of the period, so people who have left stay listed while their last
// day is not before it. With a period from 1 March, someone who left on 5 March appears and
// someone who left on 28 February does not. openEmployees appends the sort order.
const QStringList kEmployeeStatement = {
    QStringLiteral("Select MA_ID, MA_NR, MA_NAME || ', ' || COALESCE(MA_VNAME, '') AS NAME, MA_FEHLER, MA_FEHLERVON, "
                   "MA_FEHLERBIS, MA_GRPNR FROM MITARBEITER"),
    QStringLiteral("WHERE (MA_AUSGESCHIE = 0) OR (MA_AUSTDAT >= ?)"),
};

// The PLAN line names an index of ZEITBU, so the statement depends on that index: renaming or
// dropping it breaks this list.
const QStringList kBookingStatement = {
    QStringLiteral("SELECT ZS_ID, ZS_BUTIME, ZS_ART, ZS_STAT FROM ZEITBU"),
    QStringLiteral("WHERE ZS_BUDATE >= ? and ZS_BUDATE <= ? AND ZS_MAID = ?"),
    QStringLiteral("PLAN SORT (ZEITBU INDEX (I_ZEITBU_MAIDDATE))"),
    QStringLiteral("order by ZS_BUTIME, ZS_ART"),
};

// The left join keeps components whose wage type has no row in Lohnarten; their number and name
// are then empty. Components with a time of 0.00 are left out.
const QStringList kComponentStatement = {
    QStringLiteral("Select K.DATUM, L.LA_NR, L.LA_Name, K.Auftrag, K.STATUS, K.ZEIT, K.Begin_Zeit, K.Ende_Zeit, K.KST, K.KTR"),
    QStringLiteral("FROM ZBKomp K left join Lohnarten L on K.LAID = L.LA_ID"),
    QStringLiteral("where (K.MAID = ?) and ((K.Datum >= ?) and (K.Datum <= ?)) and (Zeit <> '0.00')"),
    QStringLiteral("ORDER BY MAID, Datum, BEGIN_ZEIT"),
};

const QStringList kCalendarStatement = {
    QStringLiteral("SELECT MIKAL_DATE, MIKAL_SOLL, MIKAL_IST, MIKAL_PSDAUER, MIKAL_NACHT, MIKAL_SA, MIKAL_SO, "
                   "MIKAL_FEIERTG, MIKAL_UEBERST, MIKAL_GLEIT, MIKAL_ABWGUT, MIKAL_UIST, GLEITZEIT_KUMULIERT"),
    // The employee's own rows only: the procedure over every employee takes a second.
    QStringLiteral("FROM P_MITARBEITERKALENDER_MA(?, ?, ?)"),
    QStringLiteral("ORDER BY MIKAL_DATE"),
};

// One row for each stored month of a single year; openYearSums takes the year from the end of the
// period.
const QStringList kYearStatement = {
    QStringLiteral("SELECT MONAT, GLEITZEIT, GLEITZEIT_KUMULIERT, GLEITZEIT_KORREKTUR FROM TW_MONATSSUMME"),
    QStringLiteral("WHERE MITARBEITERID = ? AND JAHR = ? ORDER BY MONAT"),
};

GridColumn column(const char* field, int width, const char* heading)
{
    return GridColumn{QString::fromLatin1(field), width, s(heading), QString()};
}

// The calendar columns holding minutes; setUpGrids gives them one common text function and right
// alignment. MIKAL_UIST is missing on purpose, since it is shown as a mark and not as a time.
const QStringList kCalendarMinuteFields = {
    QStringLiteral("MIKAL_SOLL"),  QStringLiteral("MIKAL_IST"),   QStringLiteral("MIKAL_PSDAUER"),
    QStringLiteral("MIKAL_NACHT"), QStringLiteral("MIKAL_SA"),    QStringLiteral("MIKAL_SO"),
    QStringLiteral("MIKAL_FEIERTG"), QStringLiteral("MIKAL_UEBERST"), QStringLiteral("MIKAL_GLEIT"),
    QStringLiteral("MIKAL_ABWGUT"), QStringLiteral("GLEITZEIT_KUMULIERT"),
};

// NULL gives an empty cell, otherwise a text such as "05.03.24 07:30".
QString shortMoment(const QVariant& value)
{
    return value.isNull() ? QString() : value.toDateTime().toString(QStringLiteral("dd.MM.yy HH:mm"));
}

} // namespace

// The runs work on m_model, while the preview and the timeline share m_timelineModel, so loading a
// week model for display leaves the one used by the runs alone.
TFrmZeitdatenPruefen::TFrmZeitdatenPruefen(TData& data, const TUserData& user, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmZeitdatenPruefen"), parent), m_data(data), m_user(user), m_model(data.Sql),
      m_run(data, m_model), m_timelineModel(data.Sql), m_preview(data, m_timelineModel)
{
    setWindowTitle(s("Prüfen und Abrechnen der Terminaleingaben"));
    setHelpTopic(QStringLiteral("Pruefen_und_Abrechnen.htm"));
    resize(1180, 720);
    // The actions come first because the grids and applyRights later look them up by name and use
    // the result without a null check.
    createActions();

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(buildPeriod());
    auto* split = new QSplitter(Qt::Horizontal, central);
    split->addWidget(buildEmployeeList());
    split->addWidget(buildDetails());
    split->setStretchFactor(1, 1);
    split->setSizes({440, 740});
    layout->addWidget(split, 1);
    setCentralWidget(central);
    setUpGrids();
    buildGroupMenu();

    // The period must be set before Refresh, which passes its start to the employee statement and
    // both ends to the detail lists.
    StartWithCurrentMonth(m_from, m_to);
    m_data.BeginWork();
    Refresh();
}

TFrmZeitdatenPruefen::~TFrmZeitdatenPruefen() = default;

void TFrmZeitdatenPruefen::Execute(TData& data, const TUserData& user, QWidget* parent)
{
    (new TFrmZeitdatenPruefen(data, user, parent))->ShowModal();
}

// ---------------------------------------------------------------------------------------
// Layout

void TFrmZeitdatenPruefen::createActions()
{
    // One toolbar entry: name is the object name under which action() finds it, slot the method it
    // runs, and an empty key means no shortcut.
    struct ActionDef
    {
        const char* name;
        const char* caption;
        const char* hint;
        void (TFrmZeitdatenPruefen::*slot)();
        QKeySequence key;
    };
    const ActionDef defs[] = {
        {"actAktualisieren", "Aktualisieren", "Alle Listen neu lesen", &TFrmZeitdatenPruefen::Refresh, QKeySequence(Qt::Key_F5)},
        {"actAllePruefen", "Alle prüfen", "Die Buchungen aller Mitarbeiter prüfen", &TFrmZeitdatenPruefen::CheckAll, {}},
        {"actAuswahlPruefen", "Auswahl prüfen", "Die Buchungen der ausgewählten Mitarbeiter prüfen",
         &TFrmZeitdatenPruefen::CheckSelection, {}},
        {"actAlleAbrechnen", "Alle abrechnen", "Alle Mitarbeiter abrechnen", &TFrmZeitdatenPruefen::EvaluateAll, {}},
        {"actAuswahlAbrechnen", "Auswahl abrechnen", "Die ausgewählten Mitarbeiter abrechnen",
         &TFrmZeitdatenPruefen::EvaluateSelection, {}},
        {"actAnlegen", "Anlegen", "Neue Buchung anlegen", &TFrmZeitdatenPruefen::AddBooking, QKeySequence(Qt::Key_Insert)},
        {"actBearbeiten", "Bearbeiten", "Ausgewählte Buchung bearbeiten", &TFrmZeitdatenPruefen::EditBooking, {}},
        {"actLoeschen", "Löschen", "Ausgewählte Buchung löschen", &TFrmZeitdatenPruefen::DeleteBooking, {}},
        {"actDrucken", "Drucken", "Druckvorschau des Mitarbeiterkalenders", &TFrmZeitdatenPruefen::PrintCalendar,
         QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"actReportBearbeiten", "Report bearbeiten", "Report bearbeiten", &TFrmZeitdatenPruefen::DesignCalendar,
         QKeySequence(Qt::CTRL | Qt::Key_W)},
    };
    auto* bar = addToolBar(s("Werkzeuge"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const ActionDef& def : defs) {
        auto* a = new QAction(s(def.caption), this);
        a->setObjectName(QString::fromLatin1(def.name));
        a->setToolTip(s(def.hint));
        a->setStatusTip(s(def.hint));
        if (!def.key.isEmpty()) {
            a->setShortcut(def.key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        // runOver disables the central widget but not the toolbar or the shortcuts, and it
        // processes events, so an action could fire in the middle of a run; this test stops it.
        // The slot is copied because defs ends with this method.
        connect(a, &QAction::triggered, this, [this, slot = def.slot] {
            if (!m_running)
                (this->*slot)();
        });
        bar->addAction(a);
        // The separators close the group of runs and the group of booking actions. QByteArray
        // compares the characters, where == on the bare pointers would compare addresses.
        if (QByteArray(def.name) == "actAuswahlAbrechnen" || QByteArray(def.name) == "actLoeschen")
            bar->addSeparator();
    }
    auto* close = new QAction(s("Schließen"), this);
    close->setObjectName(QStringLiteral("actClose"));
    connect(close, &QAction::triggered, this, &QWidget::close);
    bar->addSeparator();
    bar->addAction(close);
}

// Searches the window's children by object name and gives nullptr for an unknown one. Callers use
// the result directly, so a name changed in the table of createActions must be changed at each
// call as well.
QAction* TFrmZeitdatenPruefen::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

QWidget* TFrmZeitdatenPruefen::buildPeriod()
{
    auto* box = new QWidget(this);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    m_from = NewDatePicker(box);
    m_to = NewDatePicker(box);
    auto* fromLabel = new QLabel(s("Zeitraum &von"), box);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(s("Zeitraum &bis"), box);
    toLabel->setBuddy(m_to);
    row->addWidget(fromLabel);
    row->addWidget(m_from);
    row->addSpacing(16);
    row->addWidget(toLabel);
    row->addWidget(m_to);
    row->addStretch();
    return box;
}

QWidget* TFrmZeitdatenPruefen::buildEmployeeList()
{
    auto* box = new QGroupBox(s(" Mitarbeiter "), this);
    auto* layout = new QVBoxLayout(box);
    m_employeeGrid = new TQueryGrid(&m_employeeModel, box);
    m_employeeGrid->setObjectName(QStringLiteral("IBGMitarbeiter"));
    // Several rows can be selected for the runs, while the single current row decides whose
    // details are shown.
    m_employeeGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_employeeGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_employeeGrid);
    connect(m_employeeGrid->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrmZeitdatenPruefen::sortEmployees);
    // A scroll area reports this position relative to its viewport, so the viewport has to do the
    // mapping. The menu is created later by buildGroupMenu; the lambda reads m_groupMenu only when
    // it is opened.
    connect(m_employeeGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_groupMenu->popup(m_employeeGrid->viewport()->mapToGlobal(at)); });
    return box;
}

QWidget* TFrmZeitdatenPruefen::buildDetails()
{
    m_rawSplitter = new QSplitter(Qt::Vertical, this);
    m_rawSplitter->setObjectName(QStringLiteral("RawSplitter"));
    auto* raw = new QGroupBox(s(" Rohdaten "), m_rawSplitter);
    auto* rawLayout = new QVBoxLayout(raw);
    m_bookingGrid = new TQueryGrid(&m_bookingModel, raw);
    m_bookingGrid->setObjectName(QStringLiteral("IBGRohdaten"));
    rawLayout->addWidget(m_bookingGrid);
    // Going through the action instead of calling EditBooking keeps both the right, since a
    // disabled action does not trigger, and the m_running test.
    connect(m_bookingGrid, &QTableView::doubleClicked, this, [this] { action(QStringLiteral("actBearbeiten"))->trigger(); });

    m_tabs = new QTabWidget(m_rawSplitter);
    m_componentGrid = new TQueryGrid(&m_componentModel, m_tabs);
    m_calendarGrid = new TQueryGrid(&m_calendarModel, m_tabs);
    m_yearGrid = new TQueryGrid(&m_yearModel, m_tabs);
    m_timeline = new TDayTimeline(m_tabs);
    m_timelineScroll = new QScrollArea(m_tabs);
    m_timelineScroll->setWidget(m_timeline);
    m_timelineScroll->setWidgetResizable(true);
    m_arbZg = new TArbZgTab(m_data, m_tabs);
    // The order of the addTab calls fixes the indexes, which must agree with the tab constants
    // that openShownTab and ShowEmployeeDay use.
    m_tabs->addTab(m_componentGrid, s(" komprimierte Buchungen "));
    m_tabs->addTab(m_calendarGrid, s("Mitarbeiterkalender"));
    m_tabs->addTab(m_yearGrid, s("Jahresübersicht der Gleitzeit"));
    m_tabs->addTab(m_arbZg, s("Arbeitszeitgesetz"));
    m_tabs->addTab(m_timelineScroll, s("Tagesverlauf"));
    connect(m_arbZg, &TArbZgTab::checkRequested, this, &TFrmZeitdatenPruefen::CheckArbZg);
    connect(m_arbZg, &TArbZgTab::daySelected, this, &TFrmZeitdatenPruefen::ShowEmployeeDay);
    m_shownEmployee = new QLabel(m_tabs);
    m_shownEmployee->setObjectName(QStringLiteral("lblMitarbeiter"));
    m_shownEmployee->setContentsMargins(8, 0, 8, 0);
    QFont bold = m_shownEmployee->font();
    bold.setBold(true);
    m_shownEmployee->setFont(bold);
    m_tabs->setCornerWidget(m_shownEmployee, Qt::TopRightCorner);
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged and would try to read data for a window still under construction.
    connect(m_tabs, &QTabWidget::currentChanged, this, &TFrmZeitdatenPruefen::openShownTab);
    // The raw list has to be the first part of the splitter: the stored height is read from and
    // written to position 0.
    m_rawSplitter->addWidget(raw);
    m_rawSplitter->addWidget(m_tabs);
    m_rawSplitter->setSizes({260, 400});
    // Only the tabs grow with the window, so the raw list keeps the stored height.
    m_rawSplitter->setStretchFactor(1, 1);
    return m_rawSplitter;
}

void TFrmZeitdatenPruefen::setUpGrids()
{
    m_employees.DisplayColumns = {column("MA_NR", 70, "Pers. Nr."), column("NAME", 170, "Mitarbeiter"),
                                  column("FEHLERZEITRAUM", 150, "Fehler im Zeitraum")};
    // The statement delivers no FEHLERZEITRAUM; the cell is put together from the two error dates,
    // and only for MA_FEHLER 1. The row colouring below starts at 1 and also takes higher values.
    m_employeeModel.setColumnText(QStringLiteral("FEHLERZEITRAUM"), [this](int row, const QVariant&) {
        if (m_employeeModel.value(row, QStringLiteral("MA_FEHLER")).toInt() != 1)
            return QString();
        return TQueryModel::displayText(m_employeeModel.value(row, QStringLiteral("MA_FEHLERVON")), QString()) +
               QStringLiteral(" - ") +
               TQueryModel::displayText(m_employeeModel.value(row, QStringLiteral("MA_FEHLERBIS")), QString());
    });
    m_employeeModel.setRowRoles([this](int row, int role) -> QVariant {
        if (m_employeeModel.value(row, QStringLiteral("MA_FEHLER")).toInt() < 1)
            return {};
        return TQueryGrid::faultyRowRole(role);
    });

    m_bookings.DisplayColumns = {column("ZS_BUTIME", 110, "Buchungszeit"), column("ZS_ART", 110, "Buchungsart"),
                                 column("ZS_STAT", 160, "Fehler")};
    m_bookingModel.setColumnText(QStringLiteral("ZS_BUTIME"), [](int, const QVariant& v) { return shortMoment(v); });
    m_bookingModel.setColumnText(QStringLiteral("ZS_ART"), [](int, const QVariant& v) { return BookingKindText(v.toInt()); });
    // Status 0 normally shows its own text, but on a day the automatic go would close the hint of
    // that day takes its place. A booking with any other status keeps its status text even on such
    // a day.
    m_bookingModel.setColumnText(QStringLiteral("ZS_STAT"), [this](int row, const QVariant& v) {
        const QDate day = m_bookingModel.value(row, QStringLiteral("ZS_BUTIME")).toDate();
        if (v.toInt() == 0 && m_autoClosed.Contains(day))
            return m_autoClosed.Hint(day);
        return BookingStatusText(v.toInt());
    });
    // A faulty status wins over the marking of an automatically closed day.
    m_bookingModel.setRowRoles([this](int row, int role) -> QVariant {
        if (m_bookingModel.value(row, QStringLiteral("ZS_STAT")).toInt() < 1)
            return m_autoClosed.Role(m_bookingModel.value(row, QStringLiteral("ZS_BUTIME")).toDate(), role);
        return TQueryGrid::faultyRowRole(role);
    });

    m_components.DisplayColumns = {column("DATUM", 70, "Datum"),       column("BEGIN_ZEIT", 110, "Begin"),
                                   column("ENDE_ZEIT", 110, "Ende"),   column("ZEIT", 60, "Stunden"),
                                   column("STATUS", 60, "Status"),     column("LA_NR", 60, "Lohnart"),
                                   column("LA_NAME", 140, "Bezeichnung"), column("KST", 60, "Kst"),
                                   column("KTR", 60, "Ktr"),           column("AUFTRAG", 100, "Auftrag")};
    m_componentModel.setColumnText(QStringLiteral("DATUM"), [](int, const QVariant& v) {
        return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yy"));
    });
    m_componentModel.setColumnText(QStringLiteral("BEGIN_ZEIT"), [](int, const QVariant& v) { return shortMoment(v); });
    m_componentModel.setColumnText(QStringLiteral("ENDE_ZEIT"), [](int, const QVariant& v) { return shortMoment(v); });
    // A status outside the three known kinds leaves the cell empty.
    m_componentModel.setColumnText(QStringLiteral("STATUS"), [](int, const QVariant& v) {
        switch (v.toInt()) {
        case kKomponenteArbeit: return s("Arbeit");
        case kKomponentePause: return s("Pause");
        case kKomponentePauschalpause: return s("Pauschalpause");
        default: return QString();
        }
    });

    m_calendar.DisplayColumns = {
        column("MIKAL_DATE", 80, "Datum"),        column("MIKAL_SOLL", 70, "Soll-Stunden"),
        column("MIKAL_IST", 70, "Ist-Stunden"),   column("MIKAL_PSDAUER", 60, "Pause"),
        column("MIKAL_NACHT", 70, "Nacht-Arbeit"), column("MIKAL_SA", 60, "Sa-Arbeit"),
        column("MIKAL_SO", 60, "So-Arbeit"),      column("MIKAL_FEIERTG", 60, "Feiertag"),
        column("MIKAL_UEBERST", 70, "Überstunden"), column("MIKAL_GLEIT", 60, "Gleitzeit"),
        column("MIKAL_ABWGUT", 60, "Abwesend"), column("MIKAL_UIST", 50, "Urlaub"),
        column("GLEITZEIT_KUMULIERT", 70, "Sum Gleit.")};
    // Shared by the calendar and the year list. NULL is blank, and so is zero as long as the
    // format writes it as 0:00; in a format that writes zero differently the zero stays visible.
    // The format is asked for each cell, so a changed setup takes effect at the next painting.
    const auto minutes = [this](int, const QVariant& v) {
        if (v.isNull())
            return QString();
        const QString text = FormatMinutes(m_data.Setup().ReportTimeFormat(), v.toInt());
        return text == QLatin1String("0:00") ? QString() : text;
    };
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    for (const QString& field : kCalendarMinuteFields)
        m_calendarModel.setColumnText(field, minutes, right);
    // The calendar marks the same days as the raw list, because both ask m_autoClosed with the
    // date of the row.
    m_calendarModel.setRowRoles([this](int row, int role) {
        return m_autoClosed.Role(m_calendarModel.value(row, QStringLiteral("MIKAL_DATE")).toDate(), role);
    });
    // Only the value 1 gives the mark; anything else, NULL included, leaves the cell empty.
    m_calendarModel.setColumnText(QStringLiteral("MIKAL_UIST"),
                                  [](int, const QVariant& v) { return v.toInt() == 1 ? QStringLiteral("X") : QString(); },
                                  Qt::AlignCenter);

    m_yearSums.DisplayColumns = {column("MONAT", 90, "Monat"), column("GLEITZEIT", 80, "Gleitzeit"),
                                 column("GLEITZEIT_KUMULIERT", 100, "Sum fortlaufend"),
                                 column("GLEITZEIT_KORREKTUR", 80, "Korrektur")};
    // The locale is fixed, so month 1 reads "Januar" whatever language the system uses.
    m_yearModel.setColumnText(QStringLiteral("MONAT"), [](int, const QVariant& v) {
        return QLocale(QLocale::German, QLocale::Germany).standaloneMonthName(v.toInt(), QLocale::LongFormat);
    });
    for (const char* field : {"GLEITZEIT", "GLEITZEIT_KUMULIERT", "GLEITZEIT_KORREKTUR"})
        m_yearModel.setColumnText(QString::fromLatin1(field), minutes, right);

    m_employees.SQL = kEmployeeStatement;
    m_bookings.SQL = kBookingStatement;
    m_components.SQL = kComponentStatement;
    m_calendar.SQL = kCalendarStatement;
    m_yearSums.SQL = kYearStatement;
}

void TFrmZeitdatenPruefen::buildGroupMenu()
{
    m_groupMenu = new QMenu(this);
    // Added before the groups are read, so the menu has this entry even when there are no groups.
    connect(m_groupMenu->addAction(s("Keinen auswählen")), &QAction::triggered, this,
            [this] { m_employeeGrid->clearSelection(); });
    if (m_data.Sql.IBSelect(QStringLiteral("SELECT GRP_ID, GRP_BEZ, ABT_NR FROM GRUPPEN Order by ABT_NR")) == 0)
        return;
    // This is a reference to the query inside m_data.Sql, so all rows must be used before
    // IBCloseSelect below.
    const TQuery& q = m_data.Sql.Query();
    for (int row = 0; row < q.RecordCount(); ++row) {
        const int groupId = q.Value(row, 0).toInt();
        // The group's name is filled in last, so a "%1" inside it is not taken for a placeholder.
        const QString caption = s("Gruppe %1 - %2 auswählen").arg(q.Value(row, 2).toInt()).arg(q.Value(row, 1).toString());
        // The id is copied into the lambda, as the query is long closed when the clerk picks the
        // entry.
        connect(m_groupMenu->addAction(caption), &QAction::triggered, this, [this, groupId] { SelectGroup(groupId); });
    }
    m_data.Sql.IBCloseSelect();
}

void TFrmZeitdatenPruefen::readOwnSettings(TUserStore& store)
{
    // The key contains the form's class name, so the height is kept for this form;
    // writeOwnSettings must build the same key.
    const QVariant height = store.settings().value(TUserStore::FormKey(behaviour().className()) + QLatin1Char('/') + kSplitterKey);
    if (height.isValid() && height.toInt() > 0) {
        const int total = m_rawSplitter->height();
        // The rest of the height goes to the tabs, but at least 100: with a total of 700 and a
        // stored 300 they get 400, with a total of 350 they get 100 instead of 50.
        m_rawSplitter->setSizes({height.toInt(), std::max(total - height.toInt(), 100)});
    }
}

void TFrmZeitdatenPruefen::writeOwnSettings(TUserStore& store)
{
    // Position 0 is the raw list. Without sizes, value gives 0, which readOwnSettings ignores.
    store.settings().setValue(TUserStore::FormKey(behaviour().className()) + QLatin1Char('/') + kSplitterKey,
                              m_rawSplitter->sizes().value(0));
}

// ---------------------------------------------------------------------------------------
// Period and lists

void TFrmZeitdatenPruefen::SetPeriod(const QDate& from, const QDate& to)
{
    // Nothing is read here; the lists show the new period after the next Refresh.
    m_from->setDate(from);
    m_to->setDate(to);
}

QDate TFrmZeitdatenPruefen::From() const { return m_from->date(); }
QDate TFrmZeitdatenPruefen::To() const { return m_to->date(); }


void TFrmZeitdatenPruefen::Refresh()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Remembered before openEmployees replaces the rows, so the clerk stays on the same employee.
    const int current = CurrentEmployeeId();
    m_arbZg->Clear();
    openEmployees();
    // An employee who has dropped out of the list is replaced by the first row, or by no row (-1)
    // when the list is empty.
    if (!SelectEmployee(current))
        m_employeeGrid->selectOnly(m_employeeModel.rowCount() > 0 ? 0 : -1);
    // Called explicitly, because currentRowChanged stays silent when the same row is current again
    // although the data has been reread.
    openEmployeeDetails();
    QApplication::restoreOverrideCursor();
}

void TFrmZeitdatenPruefen::openEmployees()
{
    // Starts again from the constant each time; otherwise a second call would append another ORDER
    // BY to the first.
    m_employees.SQL = kEmployeeStatement;
    m_employees.SQL << QStringLiteral("ORDER BY ") + m_employeeOrder;
    // The model lets go before the query is reopened, so the grid cannot read from it in between.
    m_employeeModel.setQuery(nullptr);
    try {
        m_data.BeginWork();
        m_employees.Open(m_data.TrDef, {From()});
    } catch (const std::exception& e) {
        // After a failure the closed query is attached below and the rest runs as usual.
        m_employees.Close();
        db::ShowError(e, s("Die Mitarbeiterliste kann nicht gelesen werden."));
    }
    m_employeeModel.setQuery(&m_employees);
    m_employeeGrid->fitColumns();
    // Moving to another employee opens the details; the connection is renewed with the model.
    connect(m_employeeGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TFrmZeitdatenPruefen::openEmployeeDetails, Qt::UniqueConnection);
    // Whether a booking can be added depends on the list having rows.
    applyRights();
}

// Number and name sort; a click on another heading returns without rereading. The order goes into
// the statement as text, so it is chosen here from fixed column names. NAME is put together in the
// statement and is sorted by MA_NAME.
void TFrmZeitdatenPruefen::sortEmployees(int column)
{
    const QString field = m_employeeModel.fieldOf(column);
    if (field == QLatin1String("MA_NR"))
        m_employeeOrder = QStringLiteral("MA_NR");
    else if (field == QLatin1String("NAME"))
        m_employeeOrder = QStringLiteral("MA_NAME");
    else
        return;
    reopenAndReturnTo(CurrentEmployeeId());
}

// Without a current row the value converts to 0, which the callers treat as "no employee".
int TFrmZeitdatenPruefen::CurrentEmployeeId() const
{
    return m_employeeGrid->currentValue(QStringLiteral("MA_ID")).toInt();
}

// Ids of 0 or less are not searched for. When it returns false, the selection is unchanged.
bool TFrmZeitdatenPruefen::SelectEmployee(int employeeId)
{
    const int row = employeeId > 0 ? m_employeeModel.findRow(QStringLiteral("MA_ID"), employeeId) : -1;
    if (row < 0)
        return false;
    m_employeeGrid->selectOnly(row);
    return true;
}

QList<int> TFrmZeitdatenPruefen::SelectedEmployeeIds() const
{
    QList<int> rows;
    for (const QModelIndex& index : m_employeeGrid->selectionModel()->selectedRows())
        rows << index.row();
    // selectedRows promises no particular order; sorting makes a run go through the list from top
    // to bottom.
    std::sort(rows.begin(), rows.end());
    QList<int> ids;
    for (int row : rows)
        ids << m_employeeModel.value(row, QStringLiteral("MA_ID")).toInt();
    return ids;
}

void TFrmZeitdatenPruefen::SelectGroup(int groupId)
{
    const int current = CurrentEmployeeId();
    QItemSelection selection;
    for (int row = 0; row < m_employeeModel.rowCount(); ++row) {
        const QVariant group = m_employeeModel.value(row, QStringLiteral("MA_GRPNR"));
        // NULL converts to 0, so without the first test employees without a group would be taken
        // for members of a group 0. The whole width of the row is selected, because selectedRows
        // reports only rows with all their cells selected.
        if (!group.isNull() && group.toInt() == groupId)
            selection.select(m_employeeModel.index(row, 0), m_employeeModel.index(row, m_employeeModel.columnCount() - 1));
    }
    QItemSelectionModel* model = m_employeeGrid->selectionModel();
    const int currentRow = m_employeeModel.findRow(QStringLiteral("MA_ID"), current);
    // NoUpdate sets the current row without touching the selection, and the select below replaces
    // the selection without moving the current row. The details therefore stay with the same
    // employee while a whole group is marked.
    if (currentRow >= 0)
        model->setCurrentIndex(m_employeeModel.index(currentRow, 0), QItemSelectionModel::NoUpdate);
    model->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TFrmZeitdatenPruefen::closeDetails()
{
    for (auto [model, query] : {std::pair{&m_bookingModel, &m_bookings}, {&m_componentModel, &m_components},
                                {&m_calendarModel, &m_calendar}, {&m_yearModel, &m_yearSums}}) {
        model->setQuery(nullptr);
        query->Close();
    }
    // The timeline has no query behind it, so its days are emptied separately.
    m_timeline->setDays({});
    m_shownEmployee->clear();
    // Nothing counts as read any longer, so each tab is read anew for the next employee.
    m_freshTabs.clear();
}

void TFrmZeitdatenPruefen::openEmployeeDetails()
{
    if (m_running)
        return;  // the runs open the lists once they are done
    if (CurrentEmployeeId() == 0) {
        closeDetails();
        applyRights();
        return;
    }
    showEmployeeName();
    // Key 0 selects the first booking; the next step moves on to a faulty one if there is any.
    openBookings(0);
    selectFirstFaultyBooking();
    // Only the shown tab is read now, the others when they are shown: the calendar
    // procedure walks the calendars of every employee and takes its time.
    m_freshTabs.clear();
    // Has to follow the clearing above, or the visible tab would still count as read and keep the
    // previous employee's rows.
    openShownTab();
    applyRights();
}

// The tabs and the raw list belong to the employee named at the tabs' corner.
void TFrmZeitdatenPruefen::showEmployeeName()
{
    const QString number = m_employeeGrid->currentValue(QStringLiteral("MA_NR")).toString();
    const QString name = m_employeeGrid->currentValue(QStringLiteral("NAME")).toString();
    m_shownEmployee->setText(CurrentEmployeeId() == 0 ? QString() : number + QStringLiteral("  ") + name);
}

// A faulty booking is what the clerk came for: it is selected instead of the first one.
void TFrmZeitdatenPruefen::selectFirstFaultyBooking()
{
    // With the statuses 0, 0, 3 the third booking is selected. If none is faulty, the selection
    // made by openBookings stays.
    for (int row = 0; row < m_bookingModel.rowCount(); ++row)
        if (m_bookingModel.value(row, QStringLiteral("ZS_STAT")).toInt() >= 1) {
            m_bookingGrid->selectOnly(row);
            return;
        }
}

void TFrmZeitdatenPruefen::openShownTab()
{
    const int tab = m_tabs->currentIndex();
    // The findings belong to the employees checked, not to the current one: they stay
    // while the clerk moves through the list.
    if (tab == kArbZgTab) {
        // Showing the tab starts a check by itself only as long as there is no result; later ones
        // are asked for through checkRequested or follow a cleared result.
        if (!m_running && !m_arbZg->HasResult())
            CheckArbZg();
        return;
    }
    if (m_running || m_freshTabs.contains(tab) || CurrentEmployeeId() == 0)
        return;
    // Marked before the read, so after a failed one, coming back to the tab does not repeat the
    // error message; the next change of employee or Refresh tries again.
    m_freshTabs.insert(tab);
    switch (tab) {
    case kComponentTab:
        openComponents();
        break;
    case kCalendarTab:
        openCalendar();
        break;
    case kYearTab:
        openYearSums();
        break;
    case kTimelineTab:
        openTimeline();
        break;
    }
}

// Opens one detail list and attaches it to its grid. The values in params must stand in the order
// of the question marks in the statement, which differs from list to list.
void TFrmZeitdatenPruefen::openForEmployee(TQuery& query, TQueryGrid* grid, const QVariantList& params)
{
    TQueryModel* model = grid->queryModel();
    model->setQuery(nullptr);
    try {
        // Inside the try, so a transaction that cannot be started is reported in the same way as a
        // failed read.
        m_data.BeginWork();
        query.Open(m_data.TrDef, params);
    } catch (const std::exception& e) {
        query.Close();
        db::ShowError(e, s("Die Daten des Mitarbeiters können nicht gelesen werden."));
    }
    model->setQuery(&query);
    grid->fitColumns();
}

// The days the automatic go closes are read as a check would complete the bookings, without
// writing anything: they are marked also when the period was checked before this window
// opened.
void TFrmZeitdatenPruefen::readAutoClosedDays()
{
    // Cleared before the test below, so no marks of the previous employee remain when there is no
    // current one.
    m_autoClosed.Clear();
    const int employee = CurrentEmployeeId();
    if (employee == 0)
        return;
    // Uses m_preview and not m_run, so the state that the last run left in m_run is untouched.
    // AutomaticallyClosed describes the bookings just read, hence the order.
    m_preview.ReadBookings(employee, From(), To());
    m_autoClosed.Take(m_preview.AutomaticallyClosed());
}

void TFrmZeitdatenPruefen::openBookings(int selectKey)
{
    // Must come before the list is opened, because the texts and colours of its rows ask
    // m_autoClosed.
    readAutoClosedDays();
    openForEmployee(m_bookings, m_bookingGrid, {From(), To(), CurrentEmployeeId()});
    const int row = selectKey > 0 ? m_bookingModel.findRow(QStringLiteral("ZS_ID"), selectKey) : -1;
    // The key has three meanings. A positive one selects that booking, or nothing if it is gone; 0
    // selects the first row; a negative one selects nothing. For a key 17 that is not found, row
    // is -1 and the key is not 0, so selectOnly gets -1.
    m_bookingGrid->selectOnly(row >= 0 ? row : (selectKey != 0 ? -1 : 0));
    if (m_bookingGrid->selectionModel())
        connect(m_bookingGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                &TFrmZeitdatenPruefen::applyRights, Qt::UniqueConnection);
    applyRights();
}

void TFrmZeitdatenPruefen::openComponents()
{
    // Here the employee comes first, unlike in the booking and calendar lists, where the dates
    // lead.
    openForEmployee(m_components, m_componentGrid, {CurrentEmployeeId(), From(), To()});
}

void TFrmZeitdatenPruefen::openCalendar()
{
    openForEmployee(m_calendar, m_calendarGrid, {From(), To(), CurrentEmployeeId()});
}

void TFrmZeitdatenPruefen::openYearSums()
{
    // A period from December 2023 to January 2024 shows the sums of 2024.
    openForEmployee(m_yearSums, m_yearGrid, {CurrentEmployeeId(), To().year()});
}

void TFrmZeitdatenPruefen::openTimeline()
{
    const int employee = CurrentEmployeeId();
    const QString modelName = m_data.Sql.Reads(QStringLiteral("MITARBEITER"), QStringLiteral("MA_WMOD"),
                                               {QStringLiteral("MA_ID="), employee});
    // WeekDefaults is read from the model below, so the employee's week model has to be loaded
    // first. The limits of the night handed to LoadTimeline come from there.
    m_timelineModel.LoadWeekModel(modelName, From(), To());
    const TModellRegeln& rules = m_timelineModel.WeekDefaults;
    m_timeline->setDays(LoadTimeline(m_data.Sql, employee, From(), To(), tv::minuteOfDay(rules.NACHTBEG),
                                     tv::minuteOfDay(rules.NACHTEND)));
}

void TFrmZeitdatenPruefen::markTimelineDay(const QDate& date)
{
    m_timeline->setSelectedDate(date);
    // A day the timeline does not contain gives a negative row; there is nothing to scroll to
    // then.
    const int row = m_timeline->rowOfDate(date);
    if (row < 0)
        return;
    const QRect rect = m_timeline->rowRect(row);
    // The margin of one row height around the centre brings the whole row into view. For a row 20
    // high from 100 to 119 the centre is 109, so 89 to 129 becomes visible.
    m_timelineScroll->ensureVisible(rect.center().x(), rect.center().y(), 0, rect.height());
}

// ---------------------------------------------------------------------------------------
// Working-time law

void TFrmZeitdatenPruefen::CheckArbZg()
{
    if (!AcceptPeriod(m_from, m_to))
        return;
    // Checks all selected employees, not just the current one, so its findings can name someone
    // whose details are not shown.
    m_arbZg->Check(SelectedEmployeeIds(), From(), To());
}

void TFrmZeitdatenPruefen::ShowEmployeeDay(int employeeId, const QDate& date)
{
    // Selecting another employee changes the current row, and that signal runs openEmployeeDetails
    // before SelectEmployee returns. The loop below therefore already searches the bookings of the
    // right person.
    if (CurrentEmployeeId() != employeeId && !SelectEmployee(employeeId))
        return;  // not in the list (left before the period)
    for (int row = 0; row < m_bookingModel.rowCount(); ++row)
        if (m_bookingModel.value(row, QStringLiteral("ZS_BUTIME")).toDateTime().date() == date) {
            m_bookingGrid->selectOnly(row);
            break;
        }
    // Changing the tab runs openShownTab, which loads the days if they are not there yet; the day
    // can be marked only after that.
    m_tabs->setCurrentIndex(kTimelineTab);
    markTimelineDay(date);
}

// Adding needs an employee in the list, editing and deleting need a booking, and each needs its
// own right. AddBooking, EditBooking and DeleteBooking test the enabled state set here, so it has
// to be renewed whenever rows change.
void TFrmZeitdatenPruefen::applyRights()
{
    const bool employees = m_employeeModel.rowCount() > 0;
    const bool bookings = m_bookingModel.rowCount() > 0;
    action(QStringLiteral("actAnlegen"))->setEnabled(employees && m_user.HasRight(kBookingArea, kMayAdd));
    action(QStringLiteral("actBearbeiten"))->setEnabled(bookings && m_user.HasRight(kBookingArea, kMayEdit));
    action(QStringLiteral("actLoeschen"))->setEnabled(bookings && m_user.HasRight(kBookingArea, kMayDelete));
}

// ---------------------------------------------------------------------------------------
// Runs

QList<int> TFrmZeitdatenPruefen::allEmployeeIds()
{
    // The ids are read once and then kept as long as the window lives. A flag marks this instead
    // of a test for an empty list, since a table without employees is a valid result. The whole
    // table is taken, so people who left before the period are included, unlike in the grid.
    if (m_allIdsRead)
        return m_allIds;
    if (m_data.Sql.IBSelect(QStringLiteral("SELECT MA_ID FROM MITARBEITER")) > 0) {
        const TQuery& q = m_data.Sql.Query();
        for (int row = 0; row < q.RecordCount(); ++row)
            m_allIds << q.Value(row, 0).toInt();
        m_data.Sql.IBCloseSelect();
    }
    m_allIdsRead = true;
    return m_allIds;
}

// Calls work once for each id, in the given order, with a progress window in front. An empty
// cancelQuestion makes a run without a cancel button. The ids should be collected beforehand, as
// the callers do, and the lists are reopened by the caller afterwards.
void TFrmZeitdatenPruefen::runOver(const QList<int>& ids, const QString& caption, const QString& cancelQuestion,
                                   const std::function<void(int)>& work)
{
    if (!AcceptPeriod(m_from, m_to))
        return;
    TDlgFortschritsAnzeige progress(this);
    progress.setCaption(caption);
    progress.setMaximum(ids.size());
    progress.cancelButton()->setVisible(!cancelQuestion.isEmpty());
    TCancelRequest cancel(progress.cancelButton(), cancelQuestion);
    progress.show();
    m_progress = &progress;
    // Set before the loop first processes events; from here on the toolbar actions and
    // openEmployeeDetails return at once.
    m_running = true;
    centralWidget()->setEnabled(false);
    for (int i = 0; i < ids.size(); ++i) {
        // Asked before an employee and never during one, so work that has begun is finished.
        if (!cancel.shouldContinue())
            break;
        progress.setLabel(m_data.Lookups.EmployeeName(ids[i]));
        work(ids[i]);
        progress.setPosition(i + 1);
        // Repaints the progress window and delivers a click on its cancel button.
        QApplication::processEvents();
    }
    centralWidget()->setEnabled(true);
    // Must be cleared before the caller reopens the lists, because openEmployeeDetails does
    // nothing while it is set.
    m_running = false;
    // The progress window is a local object and ends here, so the pointer to it may not remain.
    m_progress = nullptr;
}

// The common end of the runs and of sorting: unlike Refresh it leaves the findings of the
// working-time law tab in place.
void TFrmZeitdatenPruefen::reopenAndReturnTo(int employeeId)
{
    openEmployees();
    if (!SelectEmployee(employeeId))
        m_employeeGrid->selectOnly(m_employeeModel.rowCount() > 0 ? 0 : -1);
    openEmployeeDetails();
}

void TFrmZeitdatenPruefen::checkEmployees(const QList<int>& ids, const QString& cancelQuestion)
{
    const int current = CurrentEmployeeId();
    QStringList autoClosed;
    runOver(ids, s("Buchungen prüfen"), cancelQuestion, [this, &autoClosed](int id) {
        // Commits what the previous employee's check has written, so cancelling later keeps it.
        m_data.CommitWork(true);
        m_run.PrepareRun(id, From(), To());
        // Read right after PrepareRun, before the next employee's check uses m_run again.
        for (const TAutomatischGeschlossen& closed : m_run.Bookings().AutomaticallyClosed())
            autoClosed << QStringLiteral("%1: %2 %3").arg(m_data.Lookups.EmployeeName(id),
                                                          closed.day.toString(QStringLiteral("dd.MM.yyyy")),
                                                          TAutomatischGeschlosseneTage::HintAt(closed.go));
    });
    // Covers the last employee, after whom the loop has no further commit, and comes before the
    // lists are read again.
    m_data.CommitWork(true);
    reopenAndReturnTo(current);
    // The list holds one line for each closed day, so its size is the number of days. Without such
    // days the check ends with no message.
    if (!autoClosed.isEmpty())
        messages().info(s("Prüflauf beendet. %1 Tag(e) ohne Gehen-Buchung wurden automatisch geschlossen und "
                          "werden so abgerechnet:\n")
                            .arg(autoClosed.size())
                        + autoClosed.join(QLatin1Char('\n')));
}

void TFrmZeitdatenPruefen::CheckAll()
{
    checkEmployees(allEmployeeIds(), s("Soll der Prüflauf jetzt abgebrochen werden ?"));
}

void TFrmZeitdatenPruefen::CheckSelection()
{
    // The empty question leaves out the cancel button.
    checkEmployees(SelectedEmployeeIds(), QString());
}

void TFrmZeitdatenPruefen::EvaluateAll()
{
    const int current = CurrentEmployeeId();
    // Takes the employees listed in the grid, in their present order, where CheckAll takes the
    // whole table. They are copied first because the run itself should not depend on the rows.
    QList<int> ids;
    for (int row = 0; row < m_employeeModel.rowCount(); ++row)
        ids << m_employeeModel.value(row, QStringLiteral("MA_ID")).toInt();
    TAbrechnungsProtokoll log;
    runOver(ids, s("Abrechnen"), s("Soll der Abrechnungslauf jetzt abgebrochen werden ?"), [this, &log](int id) {
        // A failed employee is noted in the log and the run goes on with the next one.
        log.Note(m_data.Lookups.EmployeeName(id), EvaluateEmployee(m_data, m_run, id, From(), To()), m_run);
    });
    reopenAndReturnTo(current);
    // Reported after the lists show the new state, in one go for the whole run.
    log.Report();
}

void TFrmZeitdatenPruefen::EvaluateSelection()
{
    const int current = CurrentEmployeeId();
    TAbrechnungsProtokoll log;
    // The selection is turned into ids before the run starts, as reopening the list afterwards
    // replaces it.
    runOver(SelectedEmployeeIds(), s("Abrechnen"), QString(), [this, &log](int id) {
        log.Note(m_data.Lookups.EmployeeName(id), EvaluateEmployee(m_data, m_run, id, From(), To()), m_run);
    });
    reopenAndReturnTo(current);
    log.Report();
}

// ---------------------------------------------------------------------------------------
// Bookings

int TFrmZeitdatenPruefen::currentBookingKey() const
{
    // 0 when no booking is current; DeleteBooking then stops, and openBookings takes 0 as "first
    // row".
    return m_bookingGrid->currentValue(QStringLiteral("ZS_ID")).toInt();
}

void TFrmZeitdatenPruefen::AddBooking()
{
    // The method can also be called without the toolbar, so the state of the action, and with it
    // the right, is tested here again.
    if (action(QStringLiteral("actAnlegen"))->isEnabled())
        editBooking(false);
}

void TFrmZeitdatenPruefen::EditBooking()
{
    if (action(QStringLiteral("actBearbeiten"))->isEnabled())
        editBooking(true);
}

void TFrmZeitdatenPruefen::editBooking(bool edit)
{
    const int employee = CurrentEmployeeId();
    if (employee == 0)
        return;
    // The key is read before the list is closed below, after which the grid has no current booking
    // to ask.
    const int key = currentBookingKey();
    const QString number = m_employeeGrid->currentValue(QStringLiteral("MA_NR")).toString();
    const QString name = m_employeeGrid->currentValue(QStringLiteral("NAME")).toString();
    // The list is closed while the editor may change the bookings, and read afresh afterwards.
    m_bookingModel.setQuery(nullptr);
    m_bookings.Close();
    // When m_editBooking is set, it takes the place of the dialog and receives the same values.
    if (m_editBooking)
        m_editBooking(key, number, edit, employee, name);
    else
        TFrmEditZeitscheibe::Execute(m_data, key, number, edit, employee, name, this);
    // Returns to the booking that was current before. If it no longer exists nothing is selected,
    // and if there was none the first row is.
    openBookings(key);
}

void TFrmZeitdatenPruefen::DeleteBooking()
{
    const int key = currentBookingKey();
    if (key == 0 || !action(QStringLiteral("actLoeschen"))->isEnabled())
        return;
    const QDateTime moment = m_bookingGrid->currentValue(QStringLiteral("ZS_BUTIME")).toDateTime();
    const QString question = s("Soll die ausgewählte Buchung am %1 um %2 Uhr\rfür den Mitarbeiter %3\r"
                               "jetzt wirklich gelöscht werden ?")
                                 .arg(moment.date().toString(QStringLiteral("dd.MM.yyyy")),
                                      moment.time().toString(QStringLiteral("HH:mm")),
                                      m_employeeGrid->currentValue(QStringLiteral("NAME")).toString());
    // No is the default button, so a deletion needs a deliberate Yes.
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return;
    const int row = m_bookingGrid->currentRow();
    // The neighbour is remembered before the list closes. Of the bookings 11, 12 and 13, deleting
    // 12 leads to 13; deleting 13, the last, gives 0.
    const int following = row + 1 < m_bookingModel.rowCount() ? m_bookingModel.value(row + 1, QStringLiteral("ZS_ID")).toInt() : 0;
    m_bookingModel.setQuery(nullptr);
    m_bookings.Close();
    // Commits earlier work first, so the commit after RemoveBooking covers just the deletion, and
    // the list opened next is read after it.
    m_data.CommitWork(true);
    RemoveBooking(m_data, key);
    m_data.CommitWork(true);
    // -1 selects nothing, whereas 0 would jump to the first booking of the period after the last
    // one was deleted.
    openBookings(following > 0 ? following : -1);
}
