/*
 * Evaluates a range of an employee's days again and writes the results to the calendar. Run
 * prepares, evaluates and writes in that order, using helper objects that are built once and then
 * reused.
 */
#include "absences/neuauswertung.h"

#include "database/data.h"
#include "database/messages.h"
#include "engine/abrechenlauf.h"
#include "engine/zeitmodell.h"

TNeuauswertung::TNeuauswertung(TData& data) : m_data(data) {}

// Defined here because the header only declares the types held by the unique_ptrs, and deleting
// them needs their full definitions.
TNeuauswertung::~TNeuauswertung() = default;

bool TNeuauswertung::Run(int employeeId, const QDate& first, const QDate& last)
{
    // Nothing to evaluate counts as success and shows no message.
    if (employeeId <= 0 || !first.isValid() || !last.isValid() || last < first)
        return true;
    if (!m_run) {
        // The model comes first because the run is constructed with a reference to it.
        m_model = std::make_unique<TZeitmodell>(m_data.Sql);
        m_run = std::make_unique<TAbrechenlauf>(m_data, *m_model);
    }
    m_run->PrepareRun(employeeId, first, last);
    m_run->EvaluateRun();
    const bool written = m_run->WriteCalendar();
    m_data.BeginWork();
    if (!written)
        messages().errorDetails(QStringLiteral("Die Tage vom %1 bis %2 konnten nicht neu abgerechnet werden.\r\n"
                                               "Bitte rechnen Sie den Zeitraum im Fenster \"Zeitabrechnung\" ab.")
                                    .arg(first.toString(QStringLiteral("dd.MM.yyyy")),
                                         last.toString(QStringLiteral("dd.MM.yyyy"))),
                                m_run->WriteError());
    return written;
}
