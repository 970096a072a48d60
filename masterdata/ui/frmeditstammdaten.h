#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "widgets/baseform.h"
#include "masterdata/ui/stammdatenvariant.h"

#include <QChar>

class QAction;
class QTableView;
class QToolBar;
class TData;
class TUserData;

// The master-table window: the list of one small table, chosen by its code, with the tool
// bar new, edit, delete, save, discard, close (and a variant's extra button). New, edit and
// delete follow the rights of the variant's area. The window works in the shared
// transaction and commits on save and close.
class TFrmEditStammdaten : public TBaseForm
{
    Q_OBJECT
public:
    TFrmEditStammdaten(TData& data, TUserData& currentUser, QWidget* parent = nullptr);

    // Opens the window for the code modally, frees it and reloads the lookup lists.
    static void EditMasterTable(TData& data, TUserData& currentUser, QChar code, QWidget* parent);

    // Sets the window up for a table code and opens the list; false for an unknown code.
    bool SetupFor(QChar code);
    const TStammdatenVariant* variant() const { return m_variant; }

    QTableView* grid() const { return m_grid; }
    const TQueryModel& model() const { return m_model; }
    // The tool bar's actions: "actNew", "actEdit", "actDelete", "actSave", "actDiscard",
    // "actClose" and "actExtra"; nullptr for another name.
    QAction* action(const QString& name) const;
    // The key of the selected row; 0 when none.
    int selectedKey() const;
    void selectKey(int key);

    void NewRow();
    void EditRow();
    void DeleteRow();
    void ExtraAction();
    void SaveChanges();
    void DiscardChanges();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addTool(const QString& name, const QString& text, int icon);
    void createToolBar();
    void applyRights();
    void openList();
    void closeList();
    void commitList();
    void afterDialog(int key);
    void selectRow(int row);
    TStammdatenContext context();

    TData& m_data;
    TUserData& m_currentUser;
    const TStammdatenVariant* m_variant = nullptr;
    QToolBar* m_toolBar;
    QTableView* m_grid;
    TQuery m_query;
    TQueryModel m_model;
    bool m_closed = false;
};
