/*
 * Gathers one line of text per problem, headed by the employee's name, and turns the two lists
 * into at most two messages, first an error, then a warning.
 */
#include "engine/abrechnungsprotokoll.h"

#include "database/messages.h"
#include "engine/abrechenlauf.h"

void TAbrechnungsProtokoll::Note(const QString& name, bool written, const TAbrechenlauf& run)
{
    // Model problems are noted whether or not the write succeeded, so one employee can appear in
    // both lists.
    if (!written)
        m_failures << name + QStringLiteral(": ") + run.WriteError();
    for (const QString& problem : run.ModelProblems())
        m_problems << name + QStringLiteral(": ") + problem;
}

void TAbrechnungsProtokoll::Report()
{
    // The number shown counts failed Note() calls, so each employee should be noted once per run.
    if (!m_failures.isEmpty())
        messages().errorDetails(QStringLiteral("Die Abrechnung ist bei %1 Mitarbeiter(n) fehlgeschlagen. "
                                               "Ihre gespeicherten Ergebnisse sind unverändert.")
                                    .arg(m_failures.size()),
                                m_failures.join(QLatin1Char('\n')));
    if (!m_problems.isEmpty())
        messages().warning(QStringLiteral("Hinweise zu den Zeitmodellen:\n") + m_problems.join(QLatin1Char('\n')));
    m_failures.clear();
    m_problems.clear();
}
