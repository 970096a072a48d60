#pragma once

#include "widgets/basedialog.h"

class QCheckBox;
class QLineEdit;
class TData;
class TUserData;

// "Neuer Benutzer": name, full name, description, password twice and the two flags.
// "Übernehmen" checks the entries (the dialog stays open with a message when one fails) and
// inserts the user under the key given at construction; the caller commits.
class TFormNewUser : public TBaseDialog
{
    Q_OBJECT
public:
    TFormNewUser(TData& data, TUserData& current, int newId, QWidget* parent = nullptr);

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* fullNameEdit() const { return m_fullName; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* confirmEdit() const { return m_confirm; }
    QCheckBox* invariableBox() const { return m_invariable; }
    QCheckBox* deactivatedBox() const { return m_deactivated; }

protected:
    bool validate() override;

private:
    TData& m_data;
    TUserData& m_current;
    int m_id;
    QLineEdit* m_name;
    QLineEdit* m_fullName;
    QLineEdit* m_description;
    QLineEdit* m_password;
    QLineEdit* m_confirm;
    QCheckBox* m_invariable;
    QCheckBox* m_deactivated;
};
