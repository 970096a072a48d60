#pragma once

#include "engine/abrechnung.h"

#include <QDate>
#include <QString>
#include <memory>
#include <vector>

class TData;
class TMonatssummen;
namespace db { class FbStatement; }

// What the evaluation windows note with an employee's results: the actual hours as "h:mm"
// and the period as "dd.MM.yyyy - dd.MM.yyyy".
struct TLetzteAbrechnung
{
    QString hours;
    QString period;
};

// Writes the results of one employee's evaluation: the booking components and calendar days
// of the period, the monthly sums of the months touched and, when given, the last-evaluation
// texts, all in one transaction of the shared connection. Its statements are prepared once
// and serve every employee of a run.
class TErgebnisSchreiber
{
public:
    explicit TErgebnisSchreiber(TData& data);
    ~TErgebnisSchreiber();
    TErgebnisSchreiber(const TErgebnisSchreiber&) = delete;
    TErgebnisSchreiber& operator=(const TErgebnisSchreiber&) = delete;

    struct Ergebnis
    {
        int employeeId = 0;
        QDate first, last;
        const std::vector<TAbrechnung>* days = nullptr;       // days outside first..last are skipped
        const std::vector<TKomponente>* components = nullptr;
        int modelId = 0;
        const TLetzteAbrechnung* lastResult = nullptr;         // optional
    };

    // Replaces the employee's results of the period and commits. Returns false, with the
    // transaction rolled back and the employee's stored results exactly as before, when a
    // statement failed; Error() then says which and why.
    bool Write(const Ergebnis& result);
    const QString& Error() const { return m_error; }

private:
    void writeAll(const Ergebnis& result);
    void removeComponents(const Ergebnis& result);
    void insertComponents(const Ergebnis& result);
    void updateDays(const Ergebnis& result);
    void updateLastResult(const Ergebnis& result);
    db::FbStatement& statement(std::unique_ptr<db::FbStatement>& slot, const char* text);

    TData& m_data;
    std::unique_ptr<TMonatssummen> m_sums;
    std::unique_ptr<db::FbStatement> m_removeComponents;
    std::unique_ptr<db::FbStatement> m_insertComponent;
    std::unique_ptr<db::FbStatement> m_updateDay;
    std::unique_ptr<db::FbStatement> m_updateLastResult;
    QString m_error;
};
