#pragma once

#include <QLineEdit>

// A password field: every character shown as "*", nothing copied out of it.
class TPasswordEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TPasswordEdit(QWidget* parent = nullptr);
};
