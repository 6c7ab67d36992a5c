#pragma once
// Answers the member picker (TFormPesqSocios) as a clerk uses it, for a FakePrompter.
#include "registries/members/PesqSocios.h"
#include "support/FakePrompter.h"
#include "support/Typing.h"
#include "support/Widgets.h"

#include <QCheckBox>
#include <QDialog>
#include <gtest/gtest.h>

namespace testing_support {

// The next dialog must be the member picker: the beginning of a name typed in its name box and
// Enter, which chooses the first member listed. With `clearOnlyActive`, "Somente ativos" is
// cleared first, so members who are no longer active are listed too.
inline void chooseMember(FakePrompter& prompter, const QString& name, bool clearOnlyActive = false)
{
    prompter.onDialog([name, clearOnlyActive](QDialog* d) {
        auto* p = qobject_cast<TFormPesqSocios*>(d);
        EXPECT_NE(p, nullptr);
        if (!p)
            return int(QDialog::Rejected);
        p->show();
        if (clearOnlyActive)
            child<QCheckBox>(p, "ckAtivos")->setChecked(false);
        return typeAndChoose(p, "TxtNome", name);
    });
}

} // namespace testing_support
