#pragma once
// Employer and office pickers that answer from a script: each call takes the next answer
// (nothing: left without a choice) and is recorded as "patronal", "patronal ativos" or
// "escritorio". Installs itself; goes away with the test.
#include "registries/common/EntityPickers.h"

#include <QList>
#include <QStringList>

namespace testing_support {

class FakePickers : public EntityPickers {
public:
    FakePickers() { setEntityPickers(this); }
    ~FakePickers() override { setEntityPickers(nullptr); }

    // The answers of the next calls, in order; with none left a picker chooses nothing.
    void answer(std::optional<qint64> key) { m_answers.append(key); }
    QStringList calls;

    std::optional<qint64> patronal(QWidget*, bool somenteAtivos) override
    {
        calls << (somenteAtivos ? QStringLiteral("patronal ativos") : QStringLiteral("patronal"));
        return next();
    }
    std::optional<qint64> escritorio(QWidget*) override
    {
        calls << QStringLiteral("escritorio");
        return next();
    }

private:
    std::optional<qint64> next() { return m_answers.isEmpty() ? std::nullopt : m_answers.takeFirst(); }
    QList<std::optional<qint64>> m_answers;
};

} // namespace testing_support
