#pragma once
// Update packages for the tests of the update: a zip file made with libzip from names and
// contents ("name/" makes a folder entry).
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace updatetest {

using Entries = QList<QPair<QString, QByteArray>>;

QByteArray makeZip(const Entries& entries);

} // namespace updatetest
