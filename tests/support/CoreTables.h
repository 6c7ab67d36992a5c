#pragma once
// Makes sure the tables that the start-up, login, menu rights and shared helpers read exist
// with the columns they use (adds what the database lacks), whatever the schema holds.
#include <QSqlDatabase>

namespace testing_support {

void ensureCoreTables(const QSqlDatabase& database);

} // namespace testing_support
