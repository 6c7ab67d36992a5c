#pragma once
// The union's letterhead on listings declared with report::Listing: the logo, the union's
// name and CNPJ caption and the three partner logos across the top of every page.
#include "platform/report/Listing.h"

#include <QSqlRecord>

// From the union record of the main data module.
void AplicaTimbre(report::Listing& listagem);
// From a given union record.
void AplicaTimbre(report::Listing& listagem, const QSqlRecord& sindicato);

// A plain heading: the union's short name centred in bold above the listing's title (listings
// that carry no logos).
void AplicaNomeAbreviado(report::Listing& listagem, const QString& nomeAbrv);
// ... from the union record of the main data module.
void AplicaNomeAbreviado(report::Listing& listagem);
