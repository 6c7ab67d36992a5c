#pragma once
// The postal-code lookup as the forms ask it: the record it reads and fills, and the call. The
// postal-code service (core/online/FuncoesRede.cpp) defines the call; the address block and
// the editors lean on this header alone, not on the service's folder.
#include <QString>
#include <QVariant>
#include <functional>

// Where ConsultaCEP reads the postal code and writes the address: the current record of a
// form's dataset. Editors adapt their dataset to it.
class CepTarget {
public:
    virtual ~CepTarget() = default;
    virtual QVariant value(const QString& column) const = 0;
    virtual void setValue(const QString& column, const QVariant& value) = 0;
    // Puts the record into edit state when it is browsing.
    virtual void edit() { }
    // Moves the focus to the control of that column.
    virtual void focus(const QString& column) { Q_UNUSED(column) }
};

// CepTarget over a record editor's dataset (anything with value(), setValue(), state() and
// edit(), whose browse state is Ds::Browse); focus moves to the control of a column.
template <class Ds> class DatasetCepTarget : public CepTarget {
public:
    explicit DatasetCepTarget(Ds& dataset, std::function<void(const QString&)> focusControl = {})
        : m_dataset(dataset), m_focus(std::move(focusControl))
    {
    }
    QVariant value(const QString& column) const override { return m_dataset.value(column); }
    void setValue(const QString& column, const QVariant& value) override { m_dataset.setValue(column, value); }
    void edit() override
    {
        if (m_dataset.state() == Ds::Browse)
            m_dataset.edit();
    }
    void focus(const QString& column) override
    {
        if (m_focus)
            m_focus(column);
    }

private:
    Ds& m_dataset;
    std::function<void(const QString&)> m_focus;
};

// Postal-code lookup: fills street, district and municipality of the target's record.
void ConsultaCEP(CepTarget& target, const QString& cepColumn, const QString& municipioColumn, const QString& enderecoColumn,
                 const QString& bairroColumn, const QString& focoColumn);
