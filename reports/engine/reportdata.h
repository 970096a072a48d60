#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace reports {

// The values a report is rendered with: variables in categories and named datasets, each a
// list of rows of named values. The screens fill it; the renderer only reads it.
class ReportData {
public:
    using Row = QVariantMap;

    // Sets a variable in a category (the category is created when missing).
    void setVariable(const QString& category, const QString& name, const QVariant& value)
    {
        m_variables[category][name] = value;
    }
    // The value of the first variable of that name in any category (categories in name
    // order); an invalid QVariant when there is none.
    QVariant variable(const QString& name) const
    {
        for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it)
            if (it->contains(name))
                return it->value(name);
        return {};
    }
    // True when some category holds a variable of that name.
    bool hasVariable(const QString& name) const { return variable(name).isValid(); }
    // The variables of a category (empty when unknown).
    QMap<QString, QVariant> category(const QString& category) const { return m_variables.value(category); }
    // The category names in order.
    QStringList categories() const { return m_variables.keys(); }

    // Replaces the rows of a dataset.
    void setDataset(const QString& name, const QList<Row>& rows) { m_datasets.insert(name, rows); }
    // The rows of a dataset; empty when unknown.
    QList<Row> dataset(const QString& name) const { return m_datasets.value(name); }

    // The time display of the one-argument "GetTimeStr": 0 minutes, 1 "h:mm", 2 decimal hours.
    void setTimeFormat(int kind) { m_timeFormat = kind; }
    int timeFormat() const { return m_timeFormat; }

private:
    int m_timeFormat = 1;
    QMap<QString, QMap<QString, QVariant>> m_variables;
    QHash<QString, QList<Row>> m_datasets;
};

} // namespace reports
