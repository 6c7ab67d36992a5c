#pragma once
// The union's letterhead on listings declared with report::Listing: the logo, the union's
// name and CNPJ caption and the three partner logos across the top of every page.
#include "platform/report/Listing.h"

#include <QSqlRecord>

// From the union record of the main data module.
void AplicaTimbre(report::Listing& listagem);
// From a given union record.
void AplicaTimbre(report::Listing& listagem, const QSqlRecord& sindicato);

// The plain heading of the employer and office listings: the union's short name centred above
// the title, and a line under them.
void AplicaNomeAbreviado(report::Listing& listagem, const QString& nomeAbrv);
// With the short name of the union record of the main data module.
void AplicaNomeAbreviado(report::Listing& listagem);
