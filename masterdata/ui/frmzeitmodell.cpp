/*
 * Binds the rows of one TZeitmodellDaten to input fields on three pages and keeps tabs, day list,
 * fields and preview in step. The constructor builds the pages without data; LoadModel fills
 * m_model, and showModel then spreads it over the widgets, as it does again after saving, undoing
 * or deleting a shift. A choice runs downwards: the shift tab sets the filter of TShiftDaysProxy,
 * and the current row of the filtered list decides which row of days() the day fields edit. Text
 * in a focused field may not be in m_model yet, so saving, closing, copying and the shift actions
 * first run takeTypedValues.
 */
#include "masterdata/ui/frmzeitmodell.h"

#include "database/data.h"
#include "database/messages.h"
#include "engine/ui/daytimelinewidget.h"
#include "masterdata/zeitmodellvorschau.h"
#include "widgets/datetimefield.h"
#include "widgets/rowfields.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

// The day rows of one shift, Monday first.
class TShiftDaysProxy : public QSortFilterProxyModel
{
public:
    // Column 0 given to sort() merely switches sorting on; the order comes from lessThan, which
    // compares TM_WTAG whatever that column shows.
    explicit TShiftDaysProxy(TEditableRowModel& days, QObject* parent) : QSortFilterProxyModel(parent), m_days(days)
    {
        setSourceModel(&days);
        sort(0);
    }

    // filterAcceptsRow reads m_shift, so the number must be set before invalidateFilter has the
    // rows tested again. A number that no row carries leaves the list empty.
    void setShift(int shift)
    {
        m_shift = shift;
        invalidateFilter();
        sort(0);
    }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex&) const override
    {
        return m_days.value(sourceRow, QStringLiteral("TM_SCHICHT")).toInt() == m_shift;
    }
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        return m_days.value(left.row(), QStringLiteral("TM_WTAG")).toInt()
               < m_days.value(right.row(), QStringLiteral("TM_WTAG")).toInt();
    }

private:
    // Kept beside sourceModel() because value(), the lookup by column name, belongs to
    // TEditableRowModel and not to the general item model interface.
    TEditableRowModel& m_days;
    int m_shift = 1;
};

namespace {

const QString kShiftCaption = QStringLiteral("Schicht ");
const QString kDayModelHint = QStringLiteral("Ohne Schichterkennung gilt das Tagesmodell für den ganzen Wochentag. "
                                             "Leere Felder übernehmen die Werte des Wochenmodells.");

// Captions and fields in rows of a group box.
class FieldRows
{
public:
    FieldRows(const QString& title, QWidget* parent) : m_box(new QGroupBox(title, parent)), m_grid(new QGridLayout(m_box))
    {
    }

    // Puts the caption in column 0 and the fields from column 1 on, so a row with two times, a
    // unit label and a number fills columns 0 to 4. The first field becomes the label's buddy. An
    // empty caption leaves column 0 free but still uses up the row.
    void add(const QString& caption, const QList<QWidget*>& fields)
    {
        if (!caption.isEmpty()) {
            auto* label = new QLabel(caption, m_box);
            if (!fields.isEmpty())
                label->setBuddy(fields.first());
            m_grid->addWidget(label, m_row, 0);
        }
        int column = 1;
        for (QWidget* field : fields)
            m_grid->addWidget(field, m_row, column++);
        ++m_row;
    }
    // Spans columns 0 to 3, so a check box or hint does not widen the caption column.
    void addWide(QWidget* field) { m_grid->addWidget(field, m_row++, 0, 1, 4); }
    QGroupBox* box() const { return m_box; }

private:
    // The grid is constructed on the box, so m_box must stay declared before m_grid: members are
    // initialised in the order of their declaration.
    QGroupBox* m_box;
    QGridLayout* m_grid;
    int m_row = 0;
};

QLabel* unit(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// The tab's text is the one place where its shift number is kept: "Schicht 3" gives 3. A text
// without the prefix or without a number gives 0, which callers treat as no shift, so tabs must be
// captioned with kShiftCaption.
int shiftOfCaption(const QString& caption)
{
    return caption.startsWith(kShiftCaption) ? caption.mid(kShiftCaption.size()).trimmed().toInt() : 0;
}

} // namespace

// The field groups and the proxy are built on week() and days() of m_model, so m_model must stay
// declared before them in the class.
TFrmZeitmodell::TFrmZeitmodell(TData& data, QWidget* parent)
    : TBaseForm(QStringLiteral("TFrmZeitmodell"), parent), m_data(data), m_model(data),
      m_weekFields(new TRowFields(data, m_model.week(), this)), m_dayFields(new TRowFields(data, m_model.days(), this)),
      m_shiftDays(new TShiftDaysProxy(m_model.days(), this))
{
    setHelpTopic(QStringLiteral("Wochenmodell.htm"));
    createToolBar();
    m_pages = new QTabWidget(this);
    m_pages->addTab(buildWeekPage(), QStringLiteral("Wochenmodell"));
    m_dayPage = buildDayPage();
    m_pages->addTab(m_dayPage, QStringLiteral("Tagesmodell"));
    m_pages->addTab(buildEmployeePage(), QStringLiteral("Mitarbeiter"));
    setCentralWidget(m_pages);
    // Connected after the pages are added, since adding the first tab already emits
    // currentChanged; the topic for that page is set above. Comparing the widget rather than an
    // index keeps this right if the pages are reordered.
    connect(m_pages, &QTabWidget::currentChanged, this, [this] {
        setHelpTopic(m_pages->currentWidget() == m_dayPage ? QStringLiteral("Tagesmodell.htm")
                                                           : QStringLiteral("Wochenmodell.htm"));
    });
    // The check box WMOD_ISTAG decides whether the day page can be reached, so that page appears
    // or vanishes at once, without waiting for a save.
    connect(m_weekFields, &TRowFields::edited, this, [this](const QString& field) {
        if (field == QLatin1String("WMOD_ISTAG"))
            updateDayPageVisibility();
        updatePreview();
    });
    connect(m_dayFields, &TRowFields::edited, this, [this] { updatePreview(); });
    // Cancelling gives 0. The range also admits negative numbers, and NewShift treats those like a
    // cancel, so a replacement for this function can return any value up to 0 to stop.
    askShiftNumber = [this](int proposal) {
        // The box's own buttons in German even where Qt's German catalogue is missing.
        QInputDialog box(this);
        box.setWindowTitle(QStringLiteral("Anlegen neue Schicht"));
        box.setLabelText(QStringLiteral("Schichtnr"));
        box.setInputMode(QInputDialog::IntInput);
        box.setIntRange(-999, 999);
        box.setIntValue(proposal);
        box.setOkButtonText(QStringLiteral("OK"));
        box.setCancelButtonText(QStringLiteral("Abbrechen"));
        return box.exec() == QDialog::Accepted ? box.intValue() : 0;
    };
    resize(1000, 860);
}

TFrmZeitmodell::~TFrmZeitmodell() = default;

// Finds the bar through findChild, so createToolBar must have made it before the first call. The
// object name is the key by which action() finds the tool later; the icon comes as an int, which
// spares the header the QStyle include.
QAction* TFrmZeitmodell::addTool(const QString& name, const QString& text, int icon)
{
    auto* bar = findChild<QToolBar*>();
    auto* act = bar->addAction(style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)), text);
    act->setObjectName(name);
    act->setToolTip(text);
    return act;
}

void TFrmZeitmodell::createToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setMovable(false);
    addToolBar(bar);
    connect(addTool(QStringLiteral("actSave"), QStringLiteral("Änderungen abspeichern"), QStyle::SP_DialogSaveButton),
            &QAction::triggered, this, &TFrmZeitmodell::Save);
    connect(addTool(QStringLiteral("actUndo"), QStringLiteral("Letzte Änderungen rückgängig"), QStyle::SP_DialogResetButton),
            &QAction::triggered, this, &TFrmZeitmodell::Undo);
    bar->addSeparator();
    connect(addTool(QStringLiteral("actNewShift"), QStringLiteral("Neue Schicht anlegen"), QStyle::SP_FileDialogNewFolder),
            &QAction::triggered, this, &TFrmZeitmodell::NewShift);
    connect(addTool(QStringLiteral("actDeleteShift"), QStringLiteral("ausgewählte Schicht löschen"), QStyle::SP_TrashIcon),
            &QAction::triggered, this, &TFrmZeitmodell::DeleteShift);
    connect(addTool(QStringLiteral("actCopyDay"), QStringLiteral("Daten vom vorhergehenden Tag kopieren"),
                    QStyle::SP_ArrowDown),
            &QAction::triggered, this, &TFrmZeitmodell::CopyPreviousDay);
    bar->addSeparator();
    connect(addTool(QStringLiteral("actClose"), QStringLiteral("Fenster verlassen"), QStyle::SP_DialogCloseButton),
            &QAction::triggered, this, &QWidget::close);
}

QAction* TFrmZeitmodell::action(const QString& name) const
{
    return findChild<QAction*>(name);
}

// Asks the week fields first and the day fields after them. The prefixes WMOD_ and TM_ keep the
// columns apart, so the order does not change the result.
QWidget* TFrmZeitmodell::field(const QString& column) const
{
    if (QWidget* f = m_weekFields->fieldOf(column))
        return f;
    return m_dayFields->fieldOf(column);
}

// Pages

QWidget* TFrmZeitmodell::buildWeekPage()
{
    auto* page = new QWidget(this);
    TRowFields& f = *m_weekFields;
    auto time = [&](const QString& column) -> QWidget* { return f.time(column, page); };
    // 1440 minutes are a full day (24 * 60), the upper limit for a rounding step or a break.
    auto minutes = [&](const QString& column) -> QWidget* {
        return f.number(column, TNumberEdit::Kind::Integer, 0, 1440, page);
    };
    // One range serves all hour fields of this page, the yearly target included, which is why it
    // goes far beyond a day; the day page stops at 24.
    auto hours = [&](const QString& column) -> QWidget* {
        return f.number(column, TNumberEdit::Kind::Decimal, 0, 9999, page);
    };

    FieldRows general(QStringLiteral("Allgemein"), page);
    general.add(QStringLiteral("Modell Name"), {f.text(QStringLiteral("WMOD_NAME"), page)});
    general.add(QStringLiteral("Modell gültig von"), {f.date(QStringLiteral("WMOD_BEG"), page)});
    general.add(QStringLiteral("Modell gültig bis"), {f.optionalDate(QStringLiteral("WMOD_END"), page)});
    general.add(QStringLiteral("Zeiten runden von-bis"),
                {time(QStringLiteral("WMOD_RDBEG")), time(QStringLiteral("WMOD_RDEND")), unit(QStringLiteral("auf [min]"), page), minutes(QStringLiteral("WMOD_RDWERT"))});
    general.add(QStringLiteral("Pausen runden von-bis"), {time(QStringLiteral("WMOD_PAUSEBEG")), time(QStringLiteral("WMOD_PAUSEEND")),
                                                         unit(QStringLiteral("auf [min]"), page), minutes(QStringLiteral("WMOD_PAUSEWERT"))});
    general.add(QStringLiteral("Arbeitszeit von-bis"), {time(QStringLiteral("WMOD_SCHICHTVON")), time(QStringLiteral("WMOD_SCHICHTBIS"))});
    general.add(QStringLiteral("Nachtschicht von-bis"), {time(QStringLiteral("WMOD_NACHTBEG")), time(QStringLiteral("WMOD_NACHTEND"))});
    general.add(QStringLiteral("Autogehen von-bis"), {time(QStringLiteral("WMOD_AutoGehen")), time(QStringLiteral("WMOD_AutoGehenBis"))});
    general.add(QStringLiteral("Autopause von-bis"), {time(QStringLiteral("WMOD_AutoPauseVon")), time(QStringLiteral("WMOD_AutoPauseBis"))});
    general.addWide(f.check(QStringLiteral("WMOD_Plausib"), QStringLiteral("Plausibilität ausschalten"), page));
    general.addWide(f.check(QStringLiteral("WMOD_ISTAG"), QStringLiteral("Tagesmodelle verwenden"), page));

    FieldRows flexitime(QStringLiteral("Gleitzeit"), page);
    flexitime.add(QStringLiteral("Schwellwert [Std]"), {hours(QStringLiteral("WMOD_MIN_GLZ"))});
    flexitime.add(QStringLiteral("Maximalwert [Std]"), {hours(QStringLiteral("WMOD_MAX_GLZ"))});
    FieldRows overtime(QStringLiteral("Überstunden"), page);
    overtime.add(QStringLiteral("Schwellwert [Std]"), {hours(QStringLiteral("WMOD_MIN_UE"))});
    overtime.add(QStringLiteral("Maximalwert [Std]"), {hours(QStringLiteral("WMOD_MAX_UE"))});
    FieldRows targets(QStringLiteral("Sollzeiten"), page);
    targets.add(QStringLiteral("Tagessollzeit [Std]"), {hours(QStringLiteral("WMOD_TGSOLL"))});
    targets.add(QStringLiteral("Wochensollzeit [Std]"), {hours(QStringLiteral("WMOD_WOSOLL"))});
    targets.add(QStringLiteral("Monatssollzeit [Std]"), {hours(QStringLiteral("WMOD_MOSOLL"))});
    targets.add(QStringLiteral("Jahressollzeit [Std]"), {hours(QStringLiteral("WMOD_JASOLL"))});

    FieldRows fixed(QStringLiteral("feste Pausen"), page);
    FieldRows lumpSum(QStringLiteral("pauschale Pausen"), page);
    // The column names are composed from n: n = 2 gives WMOD_FIXPAUSE2VON and WMOD_FIXPAUSE2BIS.
    // All three numbers must exist as columns of the week row.
    for (int n = 1; n <= 3; ++n) {
        fixed.add(QStringLiteral("Pause von-bis"), {time(QStringLiteral("WMOD_FIXPAUSE%1VON").arg(n)),
                                                    time(QStringLiteral("WMOD_FIXPAUSE%1BIS").arg(n))});
        lumpSum.add(QStringLiteral("Anwesenheitsdauer"),
                    {time(QStringLiteral("WMOD_PAUPAUS%1SCHWELL").arg(n)),
                     unit(QStringLiteral("Pausendauer [min]"), page),
                     minutes(QStringLiteral("WMOD_PAUPAUS%1DAUER").arg(n))});
    }

    auto* layout = new QGridLayout(page);
    // The general box spans three rows so that flexitime, overtime and targets can stack beside
    // it.
    layout->addWidget(general.box(), 0, 0, 3, 1);
    layout->addWidget(flexitime.box(), 0, 1);
    layout->addWidget(overtime.box(), 1, 1);
    layout->addWidget(targets.box(), 2, 1);
    layout->addWidget(fixed.box(), 3, 0);
    layout->addWidget(lumpSum.box(), 3, 1);
    // The empty row 4 takes the surplus height, so the boxes keep their size when the window
    // grows.
    layout->setRowStretch(4, 1);
    return page;
}

QWidget* TFrmZeitmodell::buildDayPage()
{
    auto* page = new QWidget(this);
    TRowFields& f = *m_dayFields;
    auto time = [&](const QString& column) -> QWidget* { return f.time(column, page); };
    auto minutes = [&](const QString& column) -> QWidget* {
        return f.number(column, TNumberEdit::Kind::Integer, 0, 1440, page);
    };
    auto hours = [&](const QString& column) -> QWidget* {
        return f.number(column, TNumberEdit::Kind::Decimal, 0, 24, page);
    };

    m_shiftTabs = new QTabBar(page);
    m_shiftTabs->setObjectName(QStringLiteral("shiftTabs"));
    // An index without a tab, as when the last one is removed, has no caption and gives shift 0;
    // the test keeps the list from being filtered by that.
    connect(m_shiftTabs, &QTabBar::currentChanged, this, [this](int index) {
        const int shift = shiftOfCaption(m_shiftTabs->tabText(index));
        if (shift > 0)
            showShift(shift);
    });
    m_dayList = new QTableView(page);
    m_dayList->setObjectName(QStringLiteral("dayList"));
    m_dayList->setModel(m_shiftDays);
    m_dayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_dayList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_dayList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_dayList->verticalHeader()->hide();
    m_dayList->verticalHeader()->setDefaultSectionSize(m_dayList->fontMetrics().height() + 6);
    // Height for eight rows, enough for seven weekdays and the header, plus a margin. With a font
    // height of 16 a row is 22 high and the minimum 8 * 22 + 6 = 182.
    m_dayList->setMinimumHeight(m_dayList->verticalHeader()->defaultSectionSize() * 8 + 6);
    m_dayList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Must follow setModel, which gives the view a new selection model; a connection made to an
    // earlier one would not see the changes of this list.
    connect(m_dayList->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showDayRow(); });

    FieldRows general(QStringLiteral("Allgemein"), page);
    general.add(QStringLiteral("Sollzeit"), {hours(QStringLiteral("TM_SOLLZEIT"))});
    general.add(QStringLiteral("Zeiten runden von-bis"), {time(QStringLiteral("TM_RUNDVON")), time(QStringLiteral("TM_RUNDBIS")),
                                                         unit(QStringLiteral("auf [min]"), page),
                                                         minutes(QStringLiteral("TM_RUNDWERT"))});
    general.add(QStringLiteral("Kernzeit"), {time(QStringLiteral("TM_KERN1VON")), time(QStringLiteral("TM_KERN1BIS"))});
    general.add(QStringLiteral("Schichterkennung von-bis"),
                {time(QStringLiteral("TM_SCHICHTVON")), time(QStringLiteral("TM_SCHICHTBIS"))});
    auto* hint = new QLabel(kDayModelHint, page);
    hint->setObjectName(QStringLiteral("dayModelHint"));
    hint->setWordWrap(true);
    general.addWide(hint);
    general.add(QStringLiteral("Autogehen von-bis"), {time(QStringLiteral("TM_AutoGehen")), time(QStringLiteral("TM_AutoGehenBis"))});
    general.add(QStringLiteral("Autopause von-bis"),
                {time(QStringLiteral("TM_AutoPauseVon")), time(QStringLiteral("TM_AutoPauseBis"))});
    general.addWide(f.check(QStringLiteral("TM_Plausib"), QStringLiteral("Plausibilität ausschalten"), page));

    FieldRows fixed(QStringLiteral("feste Pausen"), page);
    FieldRows lumpSum(QStringLiteral("pauschale Pausen"), page);
    FieldRows variable(QStringLiteral("variable Pausen"), page);
    // The day columns are not the week columns with another prefix: the lump-sum breaks are
    // spelled TM_PAUSPAUS here but WMOD_PAUPAUS there, so a name cannot be derived from its
    // counterpart.
    for (int n = 1; n <= 3; ++n) {
        fixed.add(QStringLiteral("Pause von-bis"), {time(QStringLiteral("TM_FIXPAUSE%1VON").arg(n)),
                                                    time(QStringLiteral("TM_FIXPAUSE%1BIS").arg(n))});
        lumpSum.add(QStringLiteral("Anwesenheitsdauer"), {time(QStringLiteral("TM_PAUSPAUS%1SCHWELL").arg(n)),
                                                          unit(QStringLiteral("Pausendauer [min]"), page),
                                                          minutes(QStringLiteral("TM_PAUSPAUS%1DAUER").arg(n))});
        variable.add(QStringLiteral("Anwesenheitsdauer"), {minutes(QStringLiteral("TM_VARPAUS%1DAUER").arg(n)),
                                                           unit(QStringLiteral("Schwellwert [min]"), page),
                                                           minutes(QStringLiteral("TM_VARPAUS%1SCHWELL").arg(n))});
    }
    variable.addWide(f.check(QStringLiteral("TM_VARPAUSRUND"), QStringLiteral("Pause runden"), page));

    FieldRows other(QStringLiteral("Sonstige"), page);
    // The evaluation reads the cap in whole hours.
    other.add(QStringLiteral("Überstunden"),
              {time(QStringLiteral("TM_UEBERSTVON")), time(QStringLiteral("TM_UEBERSTBIS")),
               unit(QStringLiteral("max. [Std]"), page),
               f.number(QStringLiteral("TM_UEBERSTMAX"), TNumberEdit::Kind::Integer, 0, 24, page)});
    other.add(QStringLiteral("Gleitzeit"), {time(QStringLiteral("TM_GLEIT1VON")), time(QStringLiteral("TM_GLEIT1BIS")),
                                            hours(QStringLiteral("TM_GLEIT1MAX"))});
    other.add(QStringLiteral("Karenzzone"), {time(QStringLiteral("TM_KARENZVON")), time(QStringLiteral("TM_KARENZBIS")),
                                             time(QStringLiteral("TM_KARENZWERT"))});
    other.add(QStringLiteral("Vorholzeit"), {time(QStringLiteral("TM_VORHOLVON")), time(QStringLiteral("TM_VORHOLBIS"))});

    m_preview = new TDayTimeline(page);
    m_preview->setObjectName(QStringLiteral("preview"));

    auto* fields = new QGridLayout;
    fields->addWidget(general.box(), 0, 0, 2, 1);
    fields->addWidget(fixed.box(), 0, 1);
    fields->addWidget(lumpSum.box(), 1, 1);
    fields->addWidget(variable.box(), 0, 2);
    fields->addWidget(other.box(), 1, 2);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(m_shiftTabs);
    // The list alone has a stretch factor and takes the spare height; the preview gets a fixed
    // height in updatePreview.
    layout->addWidget(m_dayList, 1);
    layout->addLayout(fields);
    layout->addWidget(m_preview);
    return page;
}

QWidget* TFrmZeitmodell::buildEmployeePage()
{
    auto* page = new QWidget(this);
    auto makeList = [page](const QString& name) {
        auto* list = new QListWidget(page);
        list->setObjectName(name);
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Sorted lists place each item by its text on insertion, so an employee moved across lands
        // in alphabetical order and showEmployees need not sort.
        list->setSortingEnabled(true);
        return list;
    };
    m_offList = makeList(QStringLiteral("offList"));
    m_onList = makeList(QStringLiteral("onList"));
    m_toModel = new QPushButton(style()->standardIcon(QStyle::SP_ArrowRight), QString(), page);
    m_toModel->setObjectName(QStringLiteral("toModel"));
    m_toModel->setToolTip(QStringLiteral("Nach diesem Modell abrechnen"));
    m_offModel = new QPushButton(style()->standardIcon(QStyle::SP_ArrowLeft), QString(), page);
    m_offModel->setObjectName(QStringLiteral("offModel"));
    m_offModel->setToolTip(QStringLiteral("Nicht nach diesem Modell abrechnen"));
    connect(m_toModel, &QPushButton::clicked, this, &TFrmZeitmodell::MoveToModel);
    connect(m_offModel, &QPushButton::clicked, this, &TFrmZeitmodell::MoveOffModel);
    // The handlers work on the selection, not on the item clicked. The first click of the double
    // click has selected it, so it is among the employees moved.
    connect(m_offList, &QListWidget::itemDoubleClicked, this, &TFrmZeitmodell::MoveToModel);
    connect(m_onList, &QListWidget::itemDoubleClicked, this, &TFrmZeitmodell::MoveOffModel);
    connect(m_offList, &QListWidget::itemSelectionChanged, this, &TFrmZeitmodell::updateMoveButtons);
    connect(m_onList, &QListWidget::itemSelectionChanged, this, &TFrmZeitmodell::updateMoveButtons);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_toModel);
    buttons->addWidget(m_offModel);
    buttons->addStretch();
    auto* layout = new QGridLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Nicht nach diesem Modell abzurechnen"), page), 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Nach diesem Modell abzurechnen"), page), 0, 2);
    layout->addWidget(m_offList, 1, 0);
    layout->addLayout(buttons, 1, 1);
    layout->addWidget(m_onList, 1, 2);
    return page;
}

// Showing the model

bool TFrmZeitmodell::LoadModel(int modelId)
{
    if (!m_model.Load(modelId))
        return false;
    m_pages->setCurrentIndex(0);
    showModel();
    return true;
}

// Reads the shift and weekday on show before anything is rebuilt, so that saving or undoing
// returns to the same day where it still exists. On the first call there are no tabs and no
// current row, which leads to shift 1 and weekday 1. The week row is set before the preview is
// drawn, and the tabs before the weekday is looked up in their list.
void TFrmZeitmodell::showModel()
{
    const int shift = selectedShift();
    const int weekday = currentDayRow() >= 0 ? m_model.days().value(currentDayRow(), QStringLiteral("TM_WTAG")).toInt() : 1;
    m_weekFields->setRow(m_model.week().rowCount() > 0 ? 0 : -1);
    rebuildShiftTabs(m_model.Shifts().contains(shift) ? shift : 1);
    selectWeekday(weekday);
    showEmployees();
    updateDayPageVisibility();
    updateCaption();
    updatePreview();
}

void TFrmZeitmodell::updateCaption()
{
    setWindowTitle(QStringLiteral("Bearbeite Tagesdaten für Zeitmodell   \"%1\"").arg(m_model.storedName()));
}

// Signals of the tab bar are blocked because each tab removed or added could emit currentChanged
// and run showShift on a half-built bar. The one showShift at the end replaces them. If `select`
// is not among the shifts, index stays 0 and the first tab is shown.
void TFrmZeitmodell::rebuildShiftTabs(int select)
{
    const QSignalBlocker quiet(m_shiftTabs);
    while (m_shiftTabs->count() > 0)
        m_shiftTabs->removeTab(0);
    int index = 0;
    for (int shift : m_model.Shifts()) {
        m_shiftTabs->addTab(kShiftCaption + QString::number(shift));
        if (shift == select)
            index = m_shiftTabs->count() - 1;
    }
    m_shiftTabs->setCurrentIndex(index);
    showShift(shiftOfCaption(m_shiftTabs->tabText(index)));
}

// Pending changes of the days are posted before the filter swaps the rows. Setting the current
// index can already lead to showDayRow through the selection signal, but that stays silent when
// the current row does not change or the shift has no rows, hence the direct call.
void TFrmZeitmodell::showShift(int shift)
{
    m_model.days().post();
    m_shiftDays->setShift(shift);
    if (m_shiftDays->rowCount() > 0)
        m_dayList->setCurrentIndex(m_shiftDays->index(0, 0));
    showDayRow();
    updatePreview();
}

int TFrmZeitmodell::selectedShift() const
{
    return shiftOfCaption(m_shiftTabs->tabText(m_shiftTabs->currentIndex()));
}

// Changing the tab emits currentChanged, which brings up the shift's days. An unknown number
// leaves the current tab as it is.
void TFrmZeitmodell::selectShift(int shift)
{
    for (int i = 0; i < m_shiftTabs->count(); ++i)
        if (shiftOfCaption(m_shiftTabs->tabText(i)) == shift)
            m_shiftTabs->setCurrentIndex(i);
}

// Searches the rows of the shown shift, so the shift has to be chosen first. Without a match the
// current row stays.
void TFrmZeitmodell::selectWeekday(int weekday)
{
    for (int row = 0; row < m_shiftDays->rowCount(); ++row) {
        const QModelIndex source = m_shiftDays->mapToSource(m_shiftDays->index(row, 0));
        if (m_model.days().value(source.row(), QStringLiteral("TM_WTAG")).toInt() == weekday)
            m_dayList->setCurrentIndex(m_shiftDays->index(row, 0));
    }
}

// List rows count within the shift, whereas the model's methods expect rows of days(). If shift 2
// holds source rows 7 to 13 with Monday first, its Wednesday is list row 2 but source row 9.
int TFrmZeitmodell::currentDayRow() const
{
    const QModelIndex current = m_dayList->currentIndex();
    return current.isValid() ? m_shiftDays->mapToSource(current).row() : -1;
}

// The typed value belongs to the row the fields are still on, so it is committed before they move.
// If it is refused, the fields stay on that row.
void TFrmZeitmodell::showDayRow()
{
    if (!m_dayFields->CommitFocused())
        return;
    m_dayFields->setRow(currentDayRow());
}

// An empty WMOD_ISTAG converts to 0 and hides the page just as an unticked box does.
void TFrmZeitmodell::updateDayPageVisibility()
{
    m_pages->setTabVisible(m_pages->indexOf(m_dayPage), m_model.weekValue(QStringLiteral("WMOD_ISTAG")).toInt() == 1);
}

// Draws the week model first and then each day of the selected shift: seven day rows give eight
// entries. The week record goes into every day as well, because empty day fields take over the
// week's values. Without a week row there is no record(0) to read, so nothing is drawn.
void TFrmZeitmodell::updatePreview()
{
    if (m_model.week().rowCount() == 0)
        return;
    const TRecord week = m_model.week().record(0);
    QList<TimelineDay> days{PreviewDay(WeekModelWindows(week))};
    for (int row : m_model.DayRows(selectedShift()))
        days << PreviewDay(DayModelWindows(m_model.days().record(row), week,
                                           m_model.days().data(m_model.days().index(row, 0)).toString()));
    m_preview->setDays(days);
    // The size hint is asked for after setDays, so the fixed height belongs to the days just set.
    m_preview->setFixedHeight(m_preview->sizeHint().height());
}

void TFrmZeitmodell::showEmployees()
{
    m_offList->clear();
    m_onList->clear();
    for (const TZeitmodellDaten::Employee& e : m_model.Employees()) {
        auto* item = new QListWidgetItem(e.name);
        // The key travels with the item, since sorting detaches the list row from the order of
        // Employees() and two employees may share a name.
        item->setData(Qt::UserRole, e.id);
        (e.assigned ? m_onList : m_offList)->addItem(item);
    }
    // The first fill changes no selection and so sends no signal; without this call the arrow
    // buttons would start enabled.
    updateMoveButtons();
}

void TFrmZeitmodell::updateMoveButtons()
{
    m_toModel->setEnabled(!m_offList->selectedItems().isEmpty());
    m_offModel->setEnabled(!m_onList->selectedItems().isEmpty());
}

QList<int> TFrmZeitmodell::selectedIds(QListWidget* list) const
{
    QList<int> ids;
    for (const QListWidgetItem* item : list->selectedItems())
        ids << item->data(Qt::UserRole).toInt();
    return ids;
}

// Both lists are refilled from the model instead of moving items, so they show what Assign made of
// the request. The refill also clears the selection.
void TFrmZeitmodell::MoveToModel()
{
    m_model.Assign(selectedIds(m_offList), true);
    showEmployees();
}

void TFrmZeitmodell::MoveOffModel()
{
    m_model.Assign(selectedIds(m_onList), false);
    showEmployees();
}

// The tool bar

bool TFrmZeitmodell::takeTypedValues()
{
    return m_weekFields->CommitFocused() && m_dayFields->CommitFocused();
}

// The model reports through nameField whether the name stopped the save. The week page is then
// raised before the focus is set, because a field on a hidden page could not show it. After a
// successful save showModel also renews the window title, which carries the stored name.
bool TFrmZeitmodell::Save()
{
    if (!takeTypedValues())
        return false;
    bool nameField = false;
    if (!m_model.Save(&nameField)) {
        if (nameField) {
            m_pages->setCurrentIndex(0);
            field(QStringLiteral("WMOD_NAME"))->setFocus();
        }
        return false;
    }
    showModel();
    return true;
}

void TFrmZeitmodell::Undo()
{
    m_model.Undo();
    showModel();
}

// Proposes the next free number at the end: with shifts 1 and 2 that is 3. A number that already
// has day rows is refused, as a second set would mix with the first under one tab. The new shift
// touches neither week values nor employees, so rebuilding the tabs is enough.
void TFrmZeitmodell::NewShift()
{
    if (!takeTypedValues())
        return;
    const int shift = askShiftNumber(m_model.HighestShift() + 1);
    if (shift <= 0)
        return;
    if (!m_model.DayRows(shift).isEmpty()) {
        messages().error(QStringLiteral("Die Schicht %1 ist bereits vorhanden!").arg(shift));
        return;
    }
    const QString question = QStringLiteral("Soll jetzt die Schicht Nr. %1 angelegt werden ?").arg(shift);
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::Yes) != MsgButton::Yes)
        return;
    m_model.AddShift(shift);
    rebuildShiftTabs(shift);
}

// The shift comes from the current day row, so an empty list ends here without a question. Shift 1
// cannot go, which leaves a shift for the tabs to fall back on.
void TFrmZeitmodell::DeleteShift()
{
    const int row = currentDayRow();
    if (row < 0 || !takeTypedValues())
        return;
    const int shift = m_model.days().value(row, QStringLiteral("TM_SCHICHT")).toInt();
    if (shift <= 1) {
        messages().warning(QStringLiteral("Die erste Schicht kann nicht gelöscht werden !"));
        return;
    }
    const QString question = QStringLiteral("Soll jetzt die Schicht Nr. %1\rgelöscht werden ?").arg(shift);
    if (messages().confirm(question, MsgButton::Yes | MsgButton::No, MsgButton::No) != MsgButton::Yes)
        return;
    m_model.DeleteShift(shift);
    // Moves to shift 1 first, so that showModel reads a shift and weekday that still exist and not
    // those of the deleted rows.
    rebuildShiftTabs(1);
    showModel();
}

void TFrmZeitmodell::CopyPreviousDay()
{
    const int row = currentDayRow();
    if (row < 0 || !takeTypedValues())
        return;
    if (m_model.CopyPreviousDay(row) == TZeitmodellDaten::CopyResult::FirstDay) {
        messages().warning(QStringLiteral("Der erste Tag kann nicht kopiert werden.\rBitte geben Sie die Parameter ein."));
        return;
    }
    // The copy was written to days() behind the fields' back, so the fields must read the row
    // again and the preview is redrawn here.
    m_dayFields->ShowRow();
    updatePreview();
}

// The order of the conditions matters: a typed value must reach the model before IsModified can
// count it, and Save runs just when something has changed. Once m_closing is set, a further close
// event goes straight to the base class without committing or saving again.
void TFrmZeitmodell::closeEvent(QCloseEvent* event)
{
    // Closing saves; what cannot be saved keeps the window open with the clerk's message.
    if (!m_closing && takeTypedValues() && (!m_model.IsModified() || m_model.Save())) {
        m_closing = true;
        TBaseForm::closeEvent(event);
        return;
    }
    if (m_closing) {
        TBaseForm::closeEvent(event);
        return;
    }
    event->ignore();
}

// The key comes back whether the model was loaded, saved or left alone, so it says nothing about
// the outcome. A window whose model cannot be read is not shown and has to be deleted here.
int TFrmZeitmodell::EditModel(TData& data, int modelId, QWidget* parent)
{
    auto* window = new TFrmZeitmodell(data, parent);
    if (!window->LoadModel(modelId)) {
        delete window;
        return modelId;
    }
    window->ShowModal();
    return modelId;
}
