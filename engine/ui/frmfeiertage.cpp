/*
 * Lets the user maintain one year of FEIERTAG rows in a grid that is kept in step with a month
 * calendar and a label naming the selected day. The year box drives everything: a new year moves
 * the calendar, reopens the query and checks whether the year has generated rows, offering to
 * generate them if not. Grid and calendar select each other's day, and m_syncing stops one
 * selection from triggering the other. Flag edits go to the database at once and are kept beside
 * the query result, so label and colours read them without reopening the list. Year, state and
 * week start are saved to BASIS on closing.
 */
#include "engine/ui/frmfeiertage.h"

#include "database/data.h"
#include "database/dberror.h"
#include "database/messages.h"
#include "engine/feiertagtabelle.h"
#include "database/userdata.h"
#include "widgets/columnlimit.h"

#include <QAction>
#include <QBrush>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include "widgets/periodpickers.h"
#include <QEventLoop>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTextCharFormat>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("FEIERTAG");
const QString kHelpTopic = QStringLiteral("Feiertage.htm");
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// The flags edited in place, in the order of their columns.
const QStringList& flagFields()
{
    // The names must stay in upper case: isFlagColumn() compares them exactly, and current() looks
    // written flags up under the upper-case name.
    static const QStringList fields = {QStringLiteral("AKTIV"), QStringLiteral("URLAUB"), QStringLiteral("KURZARB"),
                                       QStringLiteral("UNBEZ")};
    return fields;
}

const QColor kHolidayColour = QColor(Qt::red);
const QColor kNormalDayColour = QColor(0, 0, 128);   // navy

// Years offered: the current year - 2 ... + 3.
constexpr int kYearsBefore = 2;
// With these limits a current year of 2024 offers 2022 to 2027, six entries.
constexpr int kYearsAfter = 3;

// BASIS without a row: the current year, the first state, Monday.
constexpr int kDefaultState = 0;
constexpr int kDefaultWeekStart = 1;

// Day and month names come from this fixed locale, so they stay German whatever the system
// language is.
QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

// The first-day-of-week box counts 0 = Sunday ... 6 = Saturday.
Qt::DayOfWeek dayOfWeek(int index)
{
    // Qt counts Monday = 1 to Sunday = 7, so only index 0 needs mapping; index 3, for example, is
    // already Qt::Wednesday.
    return index == 0 ? Qt::Sunday : static_cast<Qt::DayOfWeek>(index);
}

// The text must end with a null character, because no length is passed.
QString msg(const char16_t* text)
{
    return QString::fromUtf16(text);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TFeiertagModel

TFeiertagModel::TFeiertagModel(TData& data, QObject* parent) : TQueryModel(parent), m_data(data) {}

// The written flags are keyed by row number, which means something only within one result. Kept
// over a reopen, they would show up on whatever row now has that number.
void TFeiertagModel::setQuery(const TQuery* query)
{
    m_written.clear();
    TQueryModel::setQuery(query);
}

void TFeiertagModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    // Without rows there is no valid last index to report, so the signal is sent only for a filled
    // list.
    m_editable = editable;
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// The query result is not changed by setData(), so a flag toggled since opening is taken from
// m_written and any other value from the query. Code that needs the present state of a flag must
// call this and not value().
QVariant TFeiertagModel::current(int row, const QString& field) const
{
    const auto written = m_written.constFind({row, field.toUpper()});
    return written != m_written.cend() ? QVariant(*written) : value(row, field);
}

bool TFeiertagModel::isFlagColumn(int column) const
{
    return flagFields().contains(fieldOf(column));
}

// The check box can be toggled only while the model is editable. setData() tests the same item
// flag, so this is the one place that decides what may be written.
Qt::ItemFlags TFeiertagModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_editable && isFlagColumn(index.column()))
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant TFeiertagModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !query())
        return {};
    // Answered before the flag columns are handled, so that the check box cells get the row colour
    // too.
    if (role == Qt::BackgroundRole) {
        const bool statutory = value(index.row(), QStringLiteral("ART")).toInt() == kArtGesetzlich;
        return QBrush(QGuiApplication::palette().color(statutory ? QPalette::ToolTipBase : QPalette::Base));
    }
    // A flag cell offers only its check state and its number. The empty answer for the other roles
    // keeps a 0 or 1 from being drawn beside the box.
    if (isFlagColumn(index.column())) {
        const int flag = current(index.row(), fieldOf(index.column())).toInt();
        switch (role) {
        case Qt::CheckStateRole:
            return flag > 0 ? Qt::Checked : Qt::Unchecked;
        case Qt::EditRole:
            return flag;
        default:
            return {};
        }
    }
    return TQueryModel::data(index, role);
}

bool TFeiertagModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An invalid index has no item flags and is refused here as well, as are columns that are not
    // flags.
    if (role != Qt::CheckStateRole || !(flags(index) & Qt::ItemIsUserCheckable))
        return false;
    const QString field = fieldOf(index.column());
    const int flag = value.toInt() == Qt::Checked ? 1 : 0;
    // The parameter hides the member function value(), hence the explicit this.
    const QVariant fid = this->value(index.row(), QStringLiteral("FID"));
    m_data.Sql.IBUpdate(kTable, {field, flag}, {QStringLiteral("FID="), fid});
    // On failure m_written stays as it was and the form reopens the list, so the grid returns to
    // what the database holds.
    if (!m_data.Sql.LastOk()) {
        emit writeFailed();
        return false;
    }
    // Stored before the signals go out, because their receivers read the new flag through
    // current().
    m_written.insert({index.row(), field}, flag);
    emit dataChanged(index, index, {Qt::CheckStateRole, Qt::EditRole});
    emit flagWritten(index.row(), field);
    return true;
}

// ---------------------------------------------------------------------------------------
// TDlgSchliesstag

TDlgSchliesstag::TDlgSchliesstag(TData& data, const QDate& preset, QWidget* parent)
    : TBaseDialog(QStringLiteral("TDlgSchliesstag"), parent), m_data(data), m_name(new QLineEdit(this)),
      m_date(NewDatePicker(this)), m_active(new QCheckBox(QStringLiteral("Ak&tiv"), this)),
      m_vacation(new QCheckBox(QStringLiteral("&Urlaub"), this)),
      m_shortTime(new QCheckBox(QStringLiteral("&Kurzarbeit"), this)),
      m_unpaid(new QCheckBox(QStringLiteral("U&nbezahlt"), this))
{
    setWindowTitle(QStringLiteral("Einfügen Schließtag"));
    setHelpTopic(kHelpTopic);
    m_name->setMaxLength(kHolidayNameLength);  // until the database tells the declared length
    LimitToColumn(m_name, m_data, QStringLiteral("FEIERTAG"), QStringLiteral("BEZ"));
    m_name->setMinimumWidth(m_name->fontMetrics().averageCharWidth() * kHolidayNameLength);
    // The range is set before the date, so the preset is held against the limits that apply to the
    // user's input.
    m_date->setDateRange(QDate(kFirstHolidayYear, 1, 1), QDate(kLastHolidayYear, 12, 31));
    m_date->setDate(preset.isValid() ? preset : QDate::currentDate());
    m_active->setChecked(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Bezeichnung"), m_name);
    form->addRow(QStringLiteral("&Datum"), m_date);
    contentLayout()->addLayout(form);
    auto* boxes = new QGridLayout;
    boxes->addWidget(m_active, 0, 0);
    boxes->addWidget(m_vacation, 0, 1);
    boxes->addWidget(m_shortTime, 1, 0);
    boxes->addWidget(m_unpaid, 1, 1);
    contentLayout()->addLayout(boxes);
    m_name->setFocus(Qt::OtherFocusReason);
}

bool TDlgSchliesstag::validate()
{
    // A closing day that was already stored is not inserted a second time if validation runs
    // again.
    if (m_newId != 0)
        return true;
    // An id of 0 means that nothing was stored; validation then fails and newId() stays 0.
    m_newId = ::InsertClosingDay(m_data, m_name->text().trimmed(), m_date->date(), m_active->isChecked(),
                                 m_vacation->isChecked(), m_shortTime->isChecked(), m_unpaid->isChecked());
    return m_newId != 0;
}

// ---------------------------------------------------------------------------------------
// TFrmFeiertage

TFrmFeiertage::TFrmFeiertage(TData& data, const TUserData& user, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmFeiertage"), parent), m_data(data), m_user(user), m_year(new QComboBox(this)),
      m_state(new QComboBox(this)), m_weekStart(new QComboBox(this)), m_months(new QListWidget(this)),
      m_calendar(new QCalendarWidget(this)), m_holiday(new QLabel(this)), m_grid(new QTableView(this)),
      m_popup(new QMenu(this)), m_model(data)
{
    setWindowTitle(QStringLiteral("Betriebliche Schließ- und Feiertage"));
    setHelpTopic(kHelpTopic);
    // The actions must exist before applyRights() runs, since it looks them up by name and uses
    // the result without a null test. The boxes must likewise be filled before readBasis() selects
    // entries in them.
    createToolBar();
    createPopup();
    setCentralWidget(createControls());

    // The parameter is the year shown, bound anew on each openList().
    m_query.SQL = QStringList{QStringLiteral("SELECT * FROM FEIERTAG WHERE JAHR = ? ORDER BY SORTDATE")};
    m_query.DisplayColumns = {
        {QStringLiteral("BEZ"), 200, QStringLiteral("Feiertag"), {}},
        {QStringLiteral("DATUM"), 90, QStringLiteral("Datum"), {}},
        {QStringLiteral("AKTIV"), 60, QStringLiteral("Aktiv"), {}},
        {QStringLiteral("URLAUB"), 60, QStringLiteral("Urlaub"), {}},
        {QStringLiteral("KURZARB"), 70, QStringLiteral("Kurzarb."), {}},
        {QStringLiteral("UNBEZ"), 80, QStringLiteral("Unbezahlt"), {}},
    };

    // Settings, calendar and list are brought up in this order before any signal is connected, so
    // selecting the stored year and state does not run yearChosen() or colourCalendar() half-way
    // through.
    readBasis();
    showYear(year(), QDate::currentDate().month());
    m_calendar->setFirstDayOfWeek(dayOfWeek(m_weekStart->currentIndex()));
    m_data.BeginWork();
    m_tableState = m_state->currentIndex();
    openList();
    applyRights();

    connect(m_year, &QComboBox::currentIndexChanged, this, &TFrmFeiertage::yearChosen);
    connect(m_state, &QComboBox::currentIndexChanged, this, &TFrmFeiertage::colourCalendar);
    connect(m_weekStart, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_calendar->setFirstDayOfWeek(dayOfWeek(index)); });
    connect(m_months, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_calendar->setCurrentPage(year(), row + 1);
    });
    connect(m_calendar, &QCalendarWidget::currentPageChanged, this, &TFrmFeiertage::pageShown);
    connect(m_calendar, &QCalendarWidget::selectionChanged, this, &TFrmFeiertage::dayChosen);
    // The selection model exists because createControls() has already set the grid's model. Giving
    // the grid another model later would create a new selection model and lose this connection;
    // openList() therefore swaps only the query inside the model.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmFeiertage::rowChosen);
    // AKTIV decides both the calendar marks and the label colour, so both are redrawn from the
    // flags just written.
    connect(&m_model, &TFeiertagModel::flagWritten, this, [this] {
        colourCalendar();
        updateHolidayLabel();
    });
    // Reopened after the event that wrote the flag has been handled by the grid.
    connect(&m_model, &TFeiertagModel::writeFailed, this, &TFrmFeiertage::openList, Qt::QueuedConnection);

    // May ask a question and generate the year while the constructor is still running, so the
    // window's state must be complete by now.
    initialisationCheck();
    resize(sizeHint().expandedTo(QSize(780, 700)));
}

void TFrmFeiertage::Execute(TData& data, const TUserData& user, QWidget* parent)
{
    (new TFrmFeiertage(data, user, parent))->ShowModal();
}

// The object name is what action() searches for later. The tool bar is itself found by name, so it
// must exist and be named before the first call.
QAction* TFrmFeiertage::addTool(const QString& name, const QString& text, int icon)
{
    auto* toolBar = findChild<QToolBar*>(QStringLiteral("toolBar"));
    auto* act = toolBar->addAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), text);
    act->setObjectName(name);
    act->setToolTip(text);
    return act;
}

void TFrmFeiertage::createToolBar()
{
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setMovable(false);
    addToolBar(toolBar);
    connect(addTool(QStringLiteral("actInsert"), QStringLiteral("Einen betrieblichen Schließtag einfügen"),
                    QStyle::SP_FileIcon),
            &QAction::triggered, this, &TFrmFeiertage::InsertClosingDay);
    connect(addTool(QStringLiteral("actDelete"), QStringLiteral("Den ausgewählten Schließtag löschen"),
                    QStyle::SP_TrashIcon),
            &QAction::triggered, this, &TFrmFeiertage::DeleteSelected);
    connect(addTool(QStringLiteral("actRecreate"), QStringLiteral("Feiertagstabelle neu initialisiert"),
                    QStyle::SP_BrowserReload),
            &QAction::triggered, this, &TFrmFeiertage::Recreate);
    toolBar->addSeparator();
    connect(addTool(QStringLiteral("actClose"), QStringLiteral("Fenster schließen"), QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, &QWidget::close);
}

void TFrmFeiertage::createPopup()
{
    QAction* insert = m_popup->addAction(QStringLiteral("Betrieblichen Schließtag einfügen"));
    insert->setObjectName(QStringLiteral("actPopupInsert"));
    connect(insert, &QAction::triggered, this, &TFrmFeiertage::InsertClosingDay);
    QAction* remove = m_popup->addAction(QStringLiteral("Ausgewählten Termin löschen"));
    remove->setObjectName(QStringLiteral("actPopupDelete"));
    connect(remove, &QAction::triggered, this, &TFrmFeiertage::DeleteSelected);
}

QWidget* TFrmFeiertage::createControls()
{
    auto* central = new QWidget(this);

    // The year is stored as item data as well as text; year() and readBasis() work with that
    // number, not with the caption.
    for (int y = QDate::currentDate().year() - kYearsBefore; y <= QDate::currentDate().year() + kYearsAfter; ++y)
        m_year->addItem(QString::number(y), y);
    m_state->addItems(FederalStateNames());
    m_state->setMaxVisibleItems(kFederalStateCount);
    for (int day = 0; day < 7; ++day)
        m_weekStart->addItem(german().standaloneDayName(dayOfWeek(day)));
    for (int month = 1; month <= 12; ++month)
        m_months->addItem(german().standaloneMonthName(month));
    m_months->setSelectionMode(QAbstractItemView::SingleSelection);
    // Makes the list tall enough to show all twelve months without scrolling.
    m_months->setMinimumHeight(12 * m_months->sizeHintForRow(0) + 2 * m_months->frameWidth());
    m_months->setMaximumWidth(m_months->sizeHintForColumn(0) + 2 * m_months->frameWidth() + 40);

    auto* settings = new QFormLayout;
    settings->addRow(QStringLiteral("&Jahr"), m_year);
    settings->addRow(QStringLiteral("&Bundesland"), m_state);
    settings->addRow(QStringLiteral("&Wochenbeginn"), m_weekStart);
    auto* monthCaption = new QLabel(QStringLiteral("&Monat"), central);
    monthCaption->setBuddy(m_months);

    auto* left = new QVBoxLayout;
    left->addLayout(settings);
    left->addWidget(monthCaption);
    left->addWidget(m_months, 1);

    m_calendar->setLocale(german());
    // The year box and the month list take the place of the calendar's own navigation.
    m_calendar->setNavigationBarVisible(false);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_calendar->setGridVisible(true);
    m_calendar->setMinimumSize(320, 200);
    QFont labelFont = m_holiday->font();
    labelFont.setBold(true);
    labelFont.setPointSizeF(labelFont.pointSizeF() * 1.25);
    m_holiday->setFont(labelFont);
    m_holiday->setAlignment(Qt::AlignCenter);
    m_holiday->setMinimumHeight(m_holiday->fontMetrics().height() + 8);

    auto* right = new QVBoxLayout;
    right->addWidget(m_calendar, 1);
    right->addWidget(m_holiday);

    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);

    m_grid->setModel(&m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // This turns off cell editors only. Check boxes still toggle, because the delegate handles the
    // click before edit triggers are considered.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_grid->setMinimumHeight(220);

    for (QWidget* source : {static_cast<QWidget*>(m_calendar), static_cast<QWidget*>(m_grid)}) {
        source->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(source, &QWidget::customContextMenuRequested, this,
                [this, source](const QPoint& pos) { showPopup(source, pos); });
    }

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    return central;
}

int TFrmFeiertage::year() const
{
    return m_year->currentData().toInt();
}

QAction* TFrmFeiertage::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

bool TFrmFeiertage::mayChange() const
{
    return (m_user.GetRights(kRightsArea) & kRightChange) != 0;
}

// Must run again whenever m_initialised changes, since regenerating depends on it as well as on
// the rights.
void TFrmFeiertage::applyRights()
{
    const int rights = m_user.GetRights(kRightsArea);
    for (const char* name : {"actInsert", "actPopupInsert"})
        action(QLatin1String(name))->setEnabled(rights & kRightInsert);
    for (const char* name : {"actDelete", "actPopupDelete"})
        action(QLatin1String(name))->setEnabled(rights & kRightDelete);
    // A year without generated rows is offered for generation by initialisationCheck() instead.
    action(QStringLiteral("actRecreate"))->setEnabled(mayChange() && m_initialised);
    m_model.setEditable(mayChange());
}

// Falls back to a default for each stored value that the boxes cannot show, so each box ends up
// with a valid selection.
void TFrmFeiertage::readBasis()
{
    const QVariantList where = {QStringLiteral("BID="), 1};
    int shownYear = QDate::currentDate().year();
    int state = kDefaultState;
    int weekStart = kDefaultWeekStart;
    m_basisExists = m_data.Sql.IBExists(QStringLiteral("BASIS"), where);
    if (m_basisExists) {
        shownYear = m_data.Sql.IB_Read(QStringLiteral("BASIS"), QStringLiteral("ISTJAHR"), where);
        state = m_data.Sql.IB_Read(QStringLiteral("BASIS"), QStringLiteral("BUNDESLAND"), where);
        weekStart = m_data.Sql.IB_Read(QStringLiteral("BASIS"), QStringLiteral("WOCHENTAG"), where);
    }
    int yearIndex = m_year->findData(shownYear);
    // A stored year can drop out of the offered range as time passes: with 2015 stored and 2024
    // current, findData() gives -1 and 2024 is selected.
    if (yearIndex < 0)
        yearIndex = m_year->findData(QDate::currentDate().year());
    m_year->setCurrentIndex(yearIndex);
    m_state->setCurrentIndex(state >= 0 && state < kFederalStateCount ? state : kDefaultState);
    m_weekStart->setCurrentIndex(weekStart >= 0 && weekStart < 7 ? weekStart : kDefaultWeekStart);
}

// The state is a parameter because the callers differ: generate() passes the state the year was
// generated for, closeEvent() the one selected in the box.
void TFrmFeiertage::writeBasis(int state)
{
    const QVariantList values = {QStringLiteral("ISTJAHR"), year(), QStringLiteral("BUNDESLAND"), state,
                                 QStringLiteral("WOCHENTAG"), m_weekStart->currentIndex()};
    if (m_basisExists) {
        m_data.Sql.IBUpdate(QStringLiteral("BASIS"), values, {QStringLiteral("BID = "), 1});
    } else {
        m_data.Sql.IBInsert(QStringLiteral("BASIS"), values + QVariantList{QStringLiteral("BID"), 1});
        // After a successful insert the next call updates the row. After a failed one the flag
        // stays false and the insert is tried again.
        m_basisExists = m_data.Sql.LastOk();
    }
}

void TFrmFeiertage::showYear(int shownYear, int month)
{
    m_syncing = true;
    // Read before the range changes, because narrowing the range to the new year can move the
    // selected date.
    const QDate selected = m_calendar->selectedDate();
    m_calendar->setDateRange(QDate(shownYear, 1, 1), QDate(shownYear, 12, 31));
    const QDate today = QDate::currentDate();
    QDate day = today.year() == shownYear ? today : QDate(shownYear, month, 1);
    // Coming from another year in the same month, the day of the month is kept and cut to the
    // month's length: 29.02.2024 becomes 28.02.2025. Otherwise the selection is today if today
    // lies in the year shown, or else the first of the month.
    if (selected.isValid() && selected.year() != shownYear && selected.month() == month)
        day = QDate(shownYear, month, std::min(selected.day(), QDate(shownYear, month, 1).daysInMonth()));
    m_calendar->setSelectedDate(day);
    // Selecting a day turns the calendar to that day's month, so the page is set afterwards to
    // keep the month that was shown.
    m_calendar->setCurrentPage(shownYear, month);
    m_syncing = false;
    // Called directly because the calendar reports a page only when it changes, and during
    // construction the signal is not connected yet.
    pageShown(shownYear, month);
}

void TFrmFeiertage::yearChosen()
{
    showYear(year(), m_calendar->monthShown());
    // The state for generating is fixed here, before initialisationCheck() may use it. Changing
    // the state box alone recolours the calendar and leaves this value as it is.
    m_tableState = m_state->currentIndex();
    openList();
    initialisationCheck();
}

void TFrmFeiertage::openList()
{
    // The model reads from m_query, so it is detached while the query is executed again.
    m_model.setQuery(nullptr);
    try {
        m_data.BeginWork();
        m_query.Open(m_data.TrDef, {year()});
    } catch (const db::DbError& e) {
        messages().error(e.message());
    }
    m_model.setQuery(&m_query);
    QHeaderView* header = m_grid->horizontalHeader();
    for (int c = 0; c < m_model.columnCount(); ++c)
        m_grid->setColumnWidth(c, m_model.columnWidth(c));
    if (m_model.columnCount() > 0)
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    // Both calls read the new rows, so they come after the query is attached. dayChosen() selects
    // the row of the calendar's day again and refreshes the label.
    colourCalendar();
    dayChosen();
}

void TFrmFeiertage::initialisationCheck()
{
    const int shownYear = year();
    // Counts generated rows only, so a year holding nothing but closing days still counts as not
    // initialised.
    m_initialised = CountGeneratedRows(m_data, shownYear) > 0;
    applyRights();
    if (m_initialised)
        return;
    if (messages().confirm(msg(kMsgYearNotInitialised).arg(shownYear), MsgButton::Yes | MsgButton::No, MsgButton::No)
        == MsgButton::Yes)
        generate();
}

void TFrmFeiertage::generate()
{
    // Taken before the model loses its query, because the key is read through the model.
    const int key = selectedKey();
    const int shownYear = year();
    m_model.setQuery(nullptr);
    if (GenerateHolidayYear(m_data, shownYear, m_tableState)) {
        // The evaluation generates a year that has no holidays for the state used here last.
        writeBasis(m_tableState);
        m_data.CommitWork(true);
    }
    openList();
    m_initialised = CountGeneratedRows(m_data, shownYear) > 0;
    applyRights();
    // The earlier selection returns only if a row with that FID still exists; otherwise the
    // selection made by openList() stays.
    if (key > 0)
        selectKey(key);
}

void TFrmFeiertage::Recreate()
{
    // These slots are public and can be called without the action, so the action's enabled state
    // is tested here too.
    if (!action(QStringLiteral("actRecreate"))->isEnabled())
        return;
    if (messages().confirm(msg(kMsgYearInitialised).arg(year()), MsgButton::Yes | MsgButton::No, MsgButton::No)
        == MsgButton::Yes)
        generate();
}

void TFrmFeiertage::InsertClosingDay()
{
    if (!action(QStringLiteral("actInsert"))->isEnabled())
        return;
    TDlgSchliesstag dialog(m_data, m_calendar->selectedDate(), this);
    if (dialog.exec() != QDialog::Accepted || dialog.newId() == 0)
        return;
    openList();
    // Selecting the new row also moves the calendar to its day. A closing day stored for another
    // year is not in this list, and the selection then stays as it is.
    selectKey(dialog.newId());
}

void TFrmFeiertage::DeleteSelected()
{
    const int key = selectedKey();
    if (!action(QStringLiteral("actDelete"))->isEnabled() || key <= 0)
        return;
    const int row = m_grid->currentIndex().row();
    if (m_model.value(row, QStringLiteral("ART")).toInt() == kArtGesetzlich) {
        messages().warning(msg(kMsgStatutoryNotDeletable));
        return;
    }
    // Both values are filled in by one arg() call, so a percent sign followed by a digit in the
    // name is not taken for a placeholder.
    const QString question = msg(kMsgDeleteClosingDay)
                                 .arg(m_model.value(row, QStringLiteral("BEZ")).toString(),
                                      m_model.value(row, QStringLiteral("DATUM")).toString());
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return;
    if (DeleteClosingDay(m_data, key) == TDeleteResult::StatutoryHoliday)
        messages().warning(msg(kMsgStatutoryNotDeletable));
    openList();
    // Selects the row that moved up into the gap, or the new last row: after deleting row 11 of 0
    // to 11, min(11, 10) gives row 10.
    if (m_model.rowCount() > 0)
        selectKey(m_model.value(std::min(row, m_model.rowCount() - 1), QStringLiteral("FID")).toInt());
}

int TFrmFeiertage::selectedKey() const
{
    const QModelIndex current = m_grid->currentIndex();
    return current.isValid() ? m_model.value(current.row(), QStringLiteral("FID")).toInt() : 0;
}

void TFrmFeiertage::selectKey(int key)
{
    const int row = m_model.findRow(QStringLiteral("FID"), key);
    if (row < 0)
        return;
    m_grid->setCurrentIndex(m_model.index(row, 0));
    m_grid->selectRow(row);
}

// A row of the list chosen: the calendar shows its day.
void TFrmFeiertage::rowChosen()
{
    const QModelIndex current = m_grid->currentIndex();
    if (m_syncing || !current.isValid())
        return;
    const QDate day = QDate::fromString(m_model.value(current.row(), QStringLiteral("DATUM")).toString(), kDateFormat);
    // The calendar's range covers only the year shown, so a date outside it is not passed on.
    if (day.isValid() && day.year() == year()) {
        // Keeps dayChosen() from answering. It looks for a row by date alone and could jump to
        // another row when several share the day.
        m_syncing = true;
        m_calendar->setSelectedDate(day);
        m_syncing = false;
    }
    updateHolidayLabel();
}

// A day of the calendar chosen: the list selects its row, or none when the day has no row.
void TFrmFeiertage::dayChosen()
{
    if (m_syncing)
        return;
    // Dates are compared as text, so kDateFormat must match the form in which the model returns
    // DATUM, such as 01.05.2024.
    const int row = m_model.findRow(QStringLiteral("DATUM"), m_calendar->selectedDate().toString(kDateFormat));
    m_syncing = true;
    if (row >= 0) {
        m_grid->setCurrentIndex(m_model.index(row, 0));
        m_grid->selectRow(row);
    } else {
        // Clears the current index along with the selection. selectedKey() reads the current
        // index, so deleting finds no row once a day without one is chosen.
        m_grid->selectionModel()->clear();
    }
    m_syncing = false;
    updateHolidayLabel();
}

void TFrmFeiertage::pageShown(int shownYear, int month)
{
    // Without the block, the new list row would set the calendar page again while the calendar is
    // still reporting it.
    const QSignalBlocker block(m_months);
    m_months->setCurrentRow(month - 1);
}

// The name of the selected day's rows: red when one of them is active, navy otherwise; a
// day without a row shows its date in navy.
void TFrmFeiertage::updateHolidayLabel()
{
    const QDate day = m_calendar->selectedDate();
    const QString dayText = day.toString(kDateFormat);
    QStringList names;
    bool active = false;
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_model.value(row, QStringLiteral("DATUM")).toString() != dayText)
            continue;
        names << m_model.value(row, QStringLiteral("BEZ")).toString();
        active = active || m_model.current(row, QStringLiteral("AKTIV")).toInt() > 0;
    }
    // A day without a row reads, for example, "Dienstag, 24. Dezember 2024".
    m_holiday->setText(names.isEmpty() ? german().toString(day, QStringLiteral("dddd, d. MMMM yyyy"))
                                       : names.join(QStringLiteral(", ")));
    QPalette palette = m_holiday->palette();
    palette.setColor(QPalette::WindowText, active ? kHolidayColour : kNormalDayColour);
    m_holiday->setPalette(palette);
}

// The display marks the statutory holidays of the state shown and the year's active
// closing days.
void TFrmFeiertage::colourCalendar()
{
    // A null date removes the formats of all days, so marks from an earlier state, year or flag do
    // not remain.
    m_calendar->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat holiday;
    holiday.setForeground(kHolidayColour);
    holiday.setFontWeight(QFont::Bold);
    // Statutory days are computed for the state in the box and not read from the rows, so choosing
    // another state shows its holidays without storing anything. The loop below therefore skips
    // the statutory rows.
    for (const THolidayEntry& entry : GenerateHolidayTable(year(), m_state->currentIndex()))
        if (entry.Active)
            m_calendar->setDateTextFormat(entry.Date, holiday);
    for (int row = 0; row < m_model.rowCount(); ++row) {
        if (m_model.value(row, QStringLiteral("ART")).toInt() == kArtGesetzlich
            || m_model.current(row, QStringLiteral("AKTIV")).toInt() <= 0)
            continue;
        const QDate day = QDate::fromString(m_model.value(row, QStringLiteral("DATUM")).toString(), kDateFormat);
        if (day.isValid())
            m_calendar->setDateTextFormat(day, holiday);
    }
}

void TFrmFeiertage::showPopup(QWidget* source, const QPoint& pos)
{
    // The grid reports the position in its viewport's coordinates.
    if (source == m_grid) {
        // The row under the pointer becomes current first, so that the menu's delete applies to
        // it. A click below the last row leaves the selection alone.
        const QModelIndex at = m_grid->indexAt(pos);
        if (at.isValid())
            m_grid->setCurrentIndex(at);
        source = m_grid->viewport();
    }
    m_popup->popup(source->mapToGlobal(pos));
}

void TFrmFeiertage::closeEvent(QCloseEvent* event)
{
    // A further close event must not write and commit again.
    if (!m_closed) {
        m_closed = true;
        writeBasis(m_state->currentIndex());
        // Also commits flag changes still pending in the shared transaction, since setData() does
        // not commit them itself.
        m_data.CommitWork(true);
    }
    TBaseForm::closeEvent(event);
}
