#pragma once

#include <QList>
#include <QString>
#include <functional>

// When an action of the main window is enabled.
enum class ActionRule {
    Always,
    Administrator,
    AreaRead,              // the area's menu right
    AreaAppend,            // the area's insert right
    AreaUpdateAndList,     // the area's change right while the employee list is shown
    AreaDeleteAndList,     // the area's delete right while the employee list is shown
    SeveralActiveUsers,    // more than one active user
    MayChangePassword,     // users exist and the current user may change the password
};

// One action of the main window: its name, caption, menu ("" = in no menu), whether it is
// hidden in the menus (only the actions with no window behind them) and when it is enabled.
struct TActionDef
{
    QString name;
    QString caption;
    QString menu;
    bool hidden = false;
    ActionRule rule = ActionRule::Always;
    int area = -1;
};

// What decides about the actions.
struct TRightsState
{
    bool administrator = false;
    std::function<int(int area)> rightsOf;  // bits 1 read, 2 insert, 4 delete, 8 change
    bool employeeListShown = false;
    int activeUsers = 0;
    bool mayChangePassword = false;

    int rights(int area) const { return administrator ? 15 : (rightsOf ? rightsOf(area) : 0); }
};

// Every action of the main window in menu order.
const QList<TActionDef>& MainActions();
const TActionDef* FindAction(const QString& name);
// The menus in their order.
QStringList MainMenus();
// Whether the action is enabled in the given state.
bool ActionEnabled(const TActionDef& action, const TRightsState& state);
