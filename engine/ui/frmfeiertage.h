#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "widgets/basedialog.h"
#include "widgets/baseform.h"

#include <QDate>
#include <QHash>

class QAction;
class QCalendarWidget;
class QCheckBox;
class QComboBox;
class TDateTimeField;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTableView;
class TData;
class TUserData;

// The list of one year's FEIERTAG rows: the query's columns as TQueryModel shows them, the
// four flags AKTIV, URLAUB, KURZARB and UNBEZ as check boxes that, while editable, write
// 1/0 to the row (by FID) in the shared transaction at once. Statutory rows (ART 1) lie on
// the tool-tip background colour, the others on the window colour.
class TFeiertagModel : public TQueryModel
{
    Q_OBJECT
public:
    explicit TFeiertagModel(TData& data, QObject* parent = nullptr);

    // Shows the query's rows and forgets the flags written since the last call.
    void setQuery(const TQuery* query);
    // Whether the flag columns can be toggled.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // A stored value with the flags written since the query was opened.
    QVariant current(int row, const QString& field) const;
    // Whether the column shows one of the four flags.
    bool isFlagColumn(int column) const;

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // A flag was written to the database.
    void flagWritten(int row, const QString& field);
    // Writing a flag failed (reported; the shared transaction was rolled back).
    void writeFailed();

private:
    TData& m_data;
    bool m_editable = false;
    // Flags written since the query was opened: (row, field) -> 1/0.
    QHash<QPair<int, QString>, int> m_written;
};

// "Einfügen Schließtag": name, date and the four flags of a new closing day. "Übernehmen"
// stores it (ART 2, the date's year) and commits; "Abbrechen" stores nothing.
class TDlgSchliesstag : public TBaseDialog
{
    Q_OBJECT
public:
    TDlgSchliesstag(TData& data, const QDate& preset, QWidget* parent = nullptr);

    // The FID of the stored closing day; 0 until one was stored.
    int newId() const { return m_newId; }

    QLineEdit* nameEdit() const { return m_name; }
    TDateTimeField* dateEdit() const { return m_date; }
    QCheckBox* activeBox() const { return m_active; }
    QCheckBox* vacationBox() const { return m_vacation; }
    QCheckBox* shortTimeBox() const { return m_shortTime; }
    QCheckBox* unpaidBox() const { return m_unpaid; }

protected:
    bool validate() override;

private:
    TData& m_data;
    int m_newId = 0;
    QLineEdit* m_name;
    TDateTimeField* m_date;
    QCheckBox* m_active;
    QCheckBox* m_vacation;
    QCheckBox* m_shortTime;
    QCheckBox* m_unpaid;
};

// "Betriebliche Schließ- und Feiertage": one year of the holiday table beside a month
// calendar. The clerk generates (and regenerates) the statutory holidays of a year, adds
// and deletes closing days and switches the flags of single days. Insert, delete and the
// editing of the flags with regenerating follow the rights bits 2, 4 and 8 of area 9.
// The window works in the shared transaction; it keeps the year, the federal state and the
// first day of the week shown in BASIS when it closes, and the state it generated a year
// for as soon as it did (the evaluation generates a missing year for that state).
class TFrmFeiertage : public TBaseForm
{
    Q_OBJECT
public:
    static constexpr int kRightsArea = 9;

    // Reads BASIS, shows its year (or the current one), opens the list and asks to
    // initialise a year without statutory rows.
    TFrmFeiertage(TData& data, const TUserData& user, QWidget* parent = nullptr);

    // Shows the window modally; it is freed when it closes.
    static void Execute(TData& data, const TUserData& user, QWidget* parent = nullptr);

    // The year shown.
    int year() const;
    // The tool bar's actions "actInsert", "actDelete", "actRecreate", "actClose" and the
    // pop-up's "actPopupInsert", "actPopupDelete"; nullptr for another name.
    QAction* action(const QString& name) const;
    QMenu* popupMenu() const { return m_popup; }
    QComboBox* yearBox() const { return m_year; }
    QComboBox* stateBox() const { return m_state; }
    QComboBox* weekStartBox() const { return m_weekStart; }
    QListWidget* monthList() const { return m_months; }
    QCalendarWidget* calendar() const { return m_calendar; }
    QLabel* holidayLabel() const { return m_holiday; }
    QTableView* grid() const { return m_grid; }
    const TFeiertagModel& model() const { return m_model; }
    // The FID of the selected row; 0 when none.
    int selectedKey() const;

    // The tool and pop-up actions.
    void InsertClosingDay();
    void DeleteSelected();
    void Recreate();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addTool(const QString& name, const QString& text, int icon);
    void createToolBar();
    void createPopup();
    QWidget* createControls();
    void applyRights();
    void readBasis();
    void writeBasis(int state);
    void showYear(int year, int month);
    void yearChosen();
    void openList();
    void initialisationCheck();
    void generate();
    void selectKey(int key);
    void rowChosen();
    void dayChosen();
    void pageShown(int year, int month);
    void updateHolidayLabel();
    void colourCalendar();
    bool mayChange() const;
    void showPopup(QWidget* source, const QPoint& pos);

    TData& m_data;
    const TUserData& m_user;
    bool m_basisExists = false;
    bool m_initialised = false;
    bool m_closed = false;
    bool m_syncing = false;
    // The state of the generator table: the one shown when the year was last chosen.
    int m_tableState = 0;
    QComboBox* m_year;
    QComboBox* m_state;
    QComboBox* m_weekStart;
    QListWidget* m_months;
    QCalendarWidget* m_calendar;
    QLabel* m_holiday;
    QTableView* m_grid;
    QMenu* m_popup;
    TQuery m_query;
    TFeiertagModel m_model;
};
