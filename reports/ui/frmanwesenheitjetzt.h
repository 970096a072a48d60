#pragma once

#include "reports/engine/reportdata.h"
#include "reports/engine/reporttemplate.h"
#include "reports/lists/csvwriter.h"
#include "reports/lists/presenceboard.h"
#include "widgets/baseform.h"

class TData;
class TPresenceBoardView;

// "Anwesenheit jetzt": the presence board in a window of its own, printed as the
// "Anwesenheitsliste jetzt" from its template file and saved as CSV. It only reads.
class TFrmAnwesenheitJetzt : public TBaseForm
{
    Q_OBJECT
public:
    static constexpr const char* kTemplateFile = "Anwesenheitsliste jetzt.fr3";

    explicit TFrmAnwesenheitJetzt(TData& data, QWidget* parent = nullptr);
    static void Execute(TData& data, QWidget* parent);

    TPresenceBoardView* board() const { return m_board; }

    // Loads the template file and fills the data from what the board shows; false when the
    // template cannot be had.
    bool PrepareReport(reports::ReportTemplate& report, reports::ReportData& values);
    reports::CsvTable CsvTable() const;
    void Print();
    void Design();

private:
    TData& m_data;
    TPresenceBoardView* m_board = nullptr;
};

// The report data of the board's groups as read at `readAt`: the variables and the dataset
// "Anwesenheit", one row per employee in group order.
void FillPresenceReport(TData& data, const QList<reports::TPresenceGroup>& groups, reports::TPresenceGrouping by,
                        const QDateTime& readAt, reports::ReportData& values);
