/*
 * Keeps an ordered list of wanted records and strikes off those already found. Entries and their
 * taken flags run in parallel by index, while a hash leads from a record's key to the indices
 * still open.
 */
#include "terminal/cptwantedlist.h"

void TCptWantedList::Add(const TCptEntry& entry)
{
    // The size before the append is the index the new entry is about to get, so this line must
    // stay ahead of the next.
    m_byKey[Key(entry.kind, entry.text)].append(static_cast<int>(m_entries.size()));
    m_entries.append(entry);
    m_taken.append(false);
    ++m_remaining;
}

bool TCptWantedList::Take(int kind, const QByteArray& text)
{
    const auto found = m_byKey.find(Key(kind, text));
    if (found == m_byKey.end() || found->isEmpty())
        return false;
    // Equal entries share one index list and leave it one per call, earliest first. Two identical
    // records therefore need two calls, and the emptied list stays in the hash.
    m_taken[found->takeFirst()] = true;
    --m_remaining;
    return true;
}

bool TCptWantedList::Contains(int kind, const QByteArray& text) const
{
    const auto found = m_byKey.constFind(Key(kind, text));
    return found != m_byKey.constEnd() && !found->isEmpty();
}

QList<TCptEntry> TCptWantedList::Remaining() const
{
    QList<TCptEntry> remaining;
    for (int i = 0; i < m_entries.size(); ++i)
        if (!m_taken[i])
            remaining.append(m_entries[i]);
    return remaining;
}

QString TCptWantedList::Key(int kind, const QByteArray& text) const
{
    const QString folded = QString::fromLatin1(text).toCaseFolded();
    if (m_keying == Keying::TextOnly)
        return folded;
    // The fixed width keeps kind and text apart: kind 16 with text "5" gives "0165".
    return QStringLiteral("%1").arg(kind, 3, 10, QLatin1Char('0')) + folded;
}
