#pragma once

#include "database/querymodel.h"
#include "database/tquery.h"
#include "widgets/baseform.h"
#include "masterdata/ui/stammdatenvariant.h"

#include <QChar>
#include <memory>

class QAction;
class QTableView;
class QToolBar;
class TData;
class TEditableGrid;
class TEditableRowModel;
class TUserData;

// The master-table window: the list of one small table, chosen by its code, with the tool
// bar new, edit, delete, save, discard, close (and a variant's extra button). New, edit and
// delete follow the rights of the variant's area.
//
// A dialog variant lists its rows read-only in the shared transaction and edits a row in its
// detail dialog; the window commits on save and close. A grid variant edits its rows in
// place in an editable grid: each row is stored when the clerk leaves it (or saves, or
// closes the window), "new" stores a row with the variant's starting values at once, and
// discarding takes back what was typed into the row not yet stored.
class TFrmEditStammdaten : public TBaseForm
{
    Q_OBJECT
public:
    TFrmEditStammdaten(TData& data, TUserData& currentUser, QWidget* parent = nullptr);
    ~TFrmEditStammdaten() override;

    // Opens the window for the code modally, frees it and reloads the lookup lists.
    static void EditMasterTable(TData& data, TUserData& currentUser, QChar code, QWidget* parent);

    // Sets the window up for a table code and opens the list; false for an unknown code.
    bool SetupFor(QChar code);
    const TStammdatenVariant* variant() const { return m_variant; }
    bool isGridVariant() const { return m_rows != nullptr; }

    // The list: the read-only grid of a dialog variant, the editable grid of a grid variant.
    QTableView* grid() const { return m_grid; }
    // The rows of a dialog variant.
    const TQueryModel& model() const { return m_model; }
    // The rows and grid of a grid variant; nullptr for a dialog variant.
    TEditableRowModel* rowModel() const { return m_rows.get(); }
    TEditableGrid* editableGrid() const { return m_editGrid; }
    // The variant's part below the list; nullptr when it has none.
    TStammdatenPanel* panel() const { return m_panel; }
    // The tool bar's actions: "actNew", "actEdit", "actDelete", "actSave", "actDiscard",
    // "actClose" and "actExtra"; nullptr for another name.
    QAction* action(const QString& name) const;
    // The key of the selected row; 0 when none (or a new row not yet stored).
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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* addTool(const QString& name, const QString& text, int icon);
    void createToolBar();
    void setUpEditableGrid(int& width);
    void setUpPanel();
    void applyRights();
    void openList();
    // Widens the window where its columns grew beyond it (a longer text, a wider heading), so
    // that none is cut off; never narrower than it is.
    void widenToColumns(int columnsWidth);
    void closeList();
    void commitList();
    int listColumnWidth(int column) const;
    void afterDialog(int key);
    void selectRow(int row);
    int currentRow() const;
    TRecord currentRecord();
    bool deleteCurrent(int key, const TRecord& row);
    TStammdatenContext context();

    TData& m_data;
    TUserData& m_currentUser;
    const TStammdatenVariant* m_variant = nullptr;
    QToolBar* m_toolBar;
    QTableView* m_grid;
    TQuery m_query;
    TQueryModel m_model;
    std::unique_ptr<TEditableRowModel> m_rows;
    TEditableGrid* m_editGrid = nullptr;
    TStammdatenPanel* m_panel = nullptr;
    bool m_closed = false;
};
