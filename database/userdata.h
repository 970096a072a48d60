#pragma once

#include <QObject>
#include <QString>

// The bits of one area's rights digit.
enum TRight : int {
    kRightRead = 1,     // the area's menu entry and window may be opened
    kRightInsert = 2,
    kRightDelete = 4,
    kRightChange = 8,
    kRightsAll = 15,
};

// The rights of one user: the rights string (one upper-case hexadecimal digit per area),
// the administrator flag, the login name and the user's id. The program keeps one for the
// current user; the rights editor keeps its own. Every change of the rights fires changed().
class TUserData : public QObject
{
    Q_OBJECT
public:
    explicit TUserData(QObject* parent = nullptr);

    // The four bits of an area: 15 for an administrator, else the area's digit; 0 when the
    // string is too short, the character is no hexadecimal digit or the area is negative.
    int GetRights(int area) const;
    // Whether the area's rights contain every bit of `right`.
    bool HasRight(int area, int right) const { return (GetRights(area) & right) == right; }
    // Pads the string with "0" up to the area, writes the digit of the low four bits of
    // `bits` there and fires changed(). A negative area is ignored.
    void SetRights(int area, int bits);

    const QString& Access() const { return m_access; }
    // Stores the rights string in upper case and fires changed().
    void SetAccess(const QString& access);

    bool IsAdmin() const { return m_admin; }
    // Stores the flag and fires changed().
    void SetAdmin(bool admin);

    const QString& Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int Id() const { return m_id; }
    void SetId(int id) { m_id = id; }

    // Takes over a whole user at once (one changed()).
    void Assign(int id, const QString& name, const QString& access, bool admin);

signals:
    void changed();

private:
    QString m_access;
    bool m_admin = false;
    QString m_name;
    int m_id = 0;
};
