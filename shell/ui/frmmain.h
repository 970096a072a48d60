#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "shell/actiontable.h"
#include "widgets/baseform.h"
#include "database/userdata.h"

#include <QHash>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QDockWidget;
class QLabel;
class QMenu;
class TQueryGrid;
class TData;
class TFormDesign;
class TZeitmodell;

// The main window: the list of active employees, the menus with every action of the
// program switched by the current user's rights, the status bar with today's date and the
// user. Every function is an action here; the list is closed while another window works
// and reopened afterwards so that it shows the changes.
class TFrmMain : public TBaseForm
{
    Q_OBJECT
public:
    explicit TFrmMain(TData& data, QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The start sequence after the first show: template update, login, list, registration,
    // program menu. False when the login was cancelled (the program then ends).
    bool StartSequence();

    void LocateEmployee(int employeeId);
    void PauseEmployeeList(bool resume);
    void ShowEmployeeList(bool show);
    // Shows or hides the presence board beside the employee list ("Anwesenheit jetzt im
    // Hauptfenster"); it is hidden whenever the current user loses the right to it.
    void ShowPresencePanel(bool show);
    QDockWidget* presencePanel() const { return m_presenceDock; }
    void ApplyRights();
    void UpdateStatusBar();
    bool Login();

    QAction* action(const QString& name) const { return m_actions.value(name); }
    TQueryGrid* employeeGrid() const { return m_grid; }
    TQueryModel& employeeModel() { return m_model; }
    TUserData& currentUser() { return m_user; }
    TZeitmodell& timeModel() { return *m_timeModel; }
    bool employeeListShown() const { return m_listShown; }
    int currentEmployeeId() const;
    // "Ändern" and "Löschen" of the employee menu: only with a chosen employee and the right.
    void updateEmployeeActions();
    // The field the list is ordered by and whether descending.
    const QString& orderField() const { return m_orderField; }
    // Orders the list by a visible column (its source column), ascending or descending.
    void SortByColumn(int column, bool descending);
    // Appends a typed character to the incremental search and moves to the first match.
    void IncrementalSearch(const QString& typed);
    const QString& searchText() const { return m_searchText; }

    // The look editor of the program, made at start-up; without it "Programmdesign" opens
    // an editor of its own.
    void SetDesignWindow(TFormDesign* design) { m_design = design; }

    // Exit code for the program when the window closes.
    int exitCode() const { return m_exitCode; }

    // Asks for the firm's name after the start created the database; nullopt when the clerk
    // declines. An input box unless replaced (tests answer without a window).
    std::function<std::optional<QString>()> askFirmName;

signals:
    // The program should end with this exit code (login cancelled after a change of database).
    void endProgram(int exitCode);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Asks for the firm's name until a valid one is stored or the clerk declines; only when
    // this start created the database and the name is still unset.
    void askForFirmNameIfNew();
    void createActions();
    void createMenus();
    void createStatusBar();
    void connectActions();
    void openEmployeeQuery();
    void closeEmployeeQuery();
    // The employee actions "Neu", "Ändern" and "Löschen"; the list shows the change afterwards.
    void onNewEmployee();
    void onEditEmployee();
    void editEmployee(int employeeId);
    void onDeleteEmployee();
    QList<int> listedEmployeeIds() const;
    static int neighbourInList(const QList<int>& ids, int gone);
    void runWindow(const std::function<void()>& open);
    void buildProgramMenu();
    void registerProgram();
    // Takes over what the current user may do after every change of the user or the rights.
    void followCurrentUser();
    bool currentUserMayChangePassword();

    void onChangeDatabase();
    void onScriptImport();
    void onRestore();
    void onAbout();
    void onHelpContents();
    void onTogglePreview(bool checked);
    void onChangePassword();
    void onUsers();
    void onTimeModels();
    // The master-table window for a table code; the lookup lists are reloaded afterwards.
    void onMasterTable(QChar code);
    void onStartProgram(const QString& caption, const QString& path);
    void onRemoteSupport();
    void onProgramUpdate();
    void onProgramDesign();

    TData& m_data;
    std::unique_ptr<TZeitmodell> m_timeModel;
    TUserData m_user;
    bool m_canChangePassword = false;
    int m_activeUsers = 0;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QMenu*> m_menus;
    QAction* m_scriptImport = nullptr;
    TQueryGrid* m_grid = nullptr;
    TQuery m_query;
    TQueryModel m_model;
    QString m_orderField = QStringLiteral("a.MA_NR");
    bool m_descending = false;
    bool m_listShown = false;
    QDockWidget* m_presenceDock = nullptr;
    int m_rememberedEmployee = 0;
    QString m_searchText;
    QTimer m_searchTimer;
    QLabel* m_dateLabel = nullptr;
    QLabel* m_userLabel = nullptr;
    int m_exitCode = 0;
    TFormDesign* m_design = nullptr;
};
