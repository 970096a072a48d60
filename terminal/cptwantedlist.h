#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// One record the database wants on the terminal.
struct TCptEntry
{
    int kind = 0;
    QByteArray text;        // as sent, at most 16 bytes for the terminal to take it
    QString owner;          // employee badges: first name and surname of the employee
};

// The records a list step wants on a terminal chain, in the order they are to be sent.
// Records found on the terminal are taken off the list, so what remains is what still has
// to be sent. Keys are compared without regard to case; a list of several kinds (the name
// lists) keys each record by its kind as three digits followed by the text, a list of one
// kind (the badge lists) by its text alone.
class TCptWantedList
{
public:
    enum class Keying { TextOnly, KindAndText };

    explicit TCptWantedList(Keying keying = Keying::TextOnly) : m_keying(keying) {}

    void Add(const TCptEntry& entry);
    // Takes the first remaining entry that matches the record off the list; false when none
    // does.
    bool Take(int kind, const QByteArray& text);
    // Whether a remaining entry matches the record.
    bool Contains(int kind, const QByteArray& text) const;
    // Every entry added, taken or not, in list order.
    const QList<TCptEntry>& Entries() const { return m_entries; }
    // The entries not taken, in list order.
    QList<TCptEntry> Remaining() const;
    int RemainingCount() const { return m_remaining; }

    QString Key(int kind, const QByteArray& text) const;

private:
    Keying m_keying;
    QList<TCptEntry> m_entries;
    QList<bool> m_taken;
    QHash<QString, QList<int>> m_byKey;    // indices of the entries not taken, in list order
    int m_remaining = 0;
};
