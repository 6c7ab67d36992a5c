/*
 * Reads and writes the receipts that a bank return posts: contributions in Recebimentos,
 * member-user receipts in RecSocUsuario and agreement instalments in ParcGuiasAcordo. It also
 * holds the lookups that route an item to one of these: accounts by agreement number, slips by
 * number, and employers by document. Numbers stored as free text are matched by value: numberValue
 * strips non-digits and leading zeros, and the SQL casts NossoNumero to INTEGER. Inserts report a
 * duplicate through the database's unique constraint rather than a prior lookup. Updates and
 * deletes can be guarded by the value read earlier, so a change made elsewhere shows up as no row
 * affected.
 */
#include "banking/store/ReceiptStore.h"

#include "core/helpers/DigitosVerificadores.h"
#include "core/helpers/FuncoesGerais.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace receipts {

namespace {

// Keeps the ASCII digits 0 to 9 only; dots, slashes, dashes and letters are dropped.
QString digitsOf(const QString& text)
{
    QString d;
    for (QChar c : text)
        if (c >= u'0' && c <= u'9')
            d += c;
    return d;
}

// Digits without leading zeros ("000123" and "123" are one number; "" stays "").
QString numberValue(const QString& text)
{
    // Example: "00.0123" gives digits "000123", then "123".
    QString d = digitsOf(text);
    qsizetype i = 0;
    // Stops one short of the end, so an all-zero number gives "0" rather than "".
    while (i < d.size() - 1 && d.at(i) == u'0')
        ++i;
    return d.mid(i);
}

// An open instalment: not received yet, of an agreement that is not cancelled.
const QString kParcelaAberta =
    QStringLiteral("DataRecebimento IS NULL AND ValorRecebido IS NULL AND EXISTS (SELECT 1 FROM GuiasAcordo G "
                   "WHERE G.GuiaAcordo_ID = ParcGuiasAcordo.GuiaAcordo_ID AND G.Cancelado = 0)");

} // namespace

QString carimbo()
{
    return MontaUsuarioDataHora();
}

QString alteradoEmOutraEstacao()
{
    return QStringLiteral("Este recebimento foi alterado ou excluído em outra estação. Os valores foram lidos novamente.");
}

// Returns the spellings the CNPJ/CEI column may hold for 12 digits, in this order: the digits
// followed by CalculaDVCNPJ's result in the CNPJ mask, the CEI mask, the 12 digits alone in the
// CNPJ mask, and the bare digits. Example: "123456789012" gives the CEI form "12.345.67890/12" and
// the masked form "12.345.678/9012-", whose last group is empty. Any input other than exactly 12
// ASCII digits gives an empty list.
QStringList grafiasDocumento(const QString& dozeDigitos)
{
    const QString d = dozeDigitos;
    if (d.size() != 12 || digitsOf(d) != d)
        return {};
    const QString cnpj = d + CalculaDVCNPJ(d);
    auto mask14 = [](const QString& s) {
        return s.mid(0, 2) + u'.' + s.mid(2, 3) + u'.' + s.mid(5, 3) + u'/' + s.mid(8, 4) + u'-' + s.mid(12, 2);
    };
    const QString cei = d.mid(0, 2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 5) + u'/' + d.mid(10, 2);
    return {mask14(cnpj), cei, mask14(d), d};
}

ReceiptStore::ReceiptStore(const QSqlDatabase& database) : m_db(database), m_prepared(database)
{
}

db::Statements::Cursor ReceiptStore::run(const QString& sql, const QVariantList& params) const
{
    return m_prepared.run(sql, params);
}

// A unique-constraint violation means the receipt is already there, and it returns AlreadyPosted
// with id 0; any other database error is rethrown. Posted carries the new row's lastInsertId.
Posting ReceiptStore::insertUnique(const QString& sql, const QVariantList& params)
{
    try {
        auto q = run(sql, params);
        return {Outcome::Posted, q.lastInsertId().toLongLong()};
    } catch (const db::Error& e) {
        if (e.isUniqueViolation())
            return {Outcome::AlreadyPosted, 0};
        throw;
    }
}

Posting ReceiptStore::IncluiRecebimento(int patronal, int guia, const QDate& periodo, qint64 valor, qint64 tarifa,
                                        const QString& usuario)
{
    // An invalid date throws before the insert. Periodo is stored as the first day of its month,
    // so two dates in the same month store the same value.
    if (!periodo.isValid())
        throw db::Error(QStringLiteral("Período inválido."));
    return insertUnique(QStringLiteral("INSERT INTO Recebimentos (Patronal_ID, Periodo, Guia, Valor, Tarifa, Usuario) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        {patronal, dates::toIso(dates::monthStart(periodo)), guia, valor, tarifa, usuario});
}

bool ReceiptStore::AlteraRecebimento(qint64 recebimento, qint64 valor, std::optional<qint64> lido)
{
    // With lido, the row changes only while Valor still equals the amount read earlier. The result
    // is true only when exactly one row changed, so a row edited or deleted in between gives
    // false.
    QSqlQuery q = lido
        ? db::exec(m_db, QStringLiteral("UPDATE Recebimentos SET Valor = ? WHERE Recebimento = ? AND Valor = ?"),
                   {valor, recebimento, *lido})
        : db::exec(m_db, QStringLiteral("UPDATE Recebimentos SET Valor = ? WHERE Recebimento = ?"), {valor, recebimento});
    return q.numRowsAffected() == 1;
}

bool ReceiptStore::ExcluiRecebimento(qint64 recebimento, std::optional<qint64> lido)
{
    // Uses the same guard as AlteraRecebimento: with lido, the delete matches only while Valor is
    // unchanged.
    QSqlQuery q = lido
        ? db::exec(m_db, QStringLiteral("DELETE FROM Recebimentos WHERE Recebimento = ? AND Valor = ?"), {recebimento, *lido})
        : db::exec(m_db, QStringLiteral("DELETE FROM Recebimentos WHERE Recebimento = ?"), {recebimento});
    return q.numRowsAffected() == 1;
}

bool ReceiptStore::existeRecebimento(int patronal, int guia, const QDate& periodo) const
{
    // Uses the same month-start Periodo as IncluiRecebimento, so it finds what that method stored.
    return db::scalar(m_db, QStringLiteral("SELECT 1 FROM Recebimentos WHERE Patronal_ID = ? AND Periodo = ? AND Guia = ?"),
                      {patronal, dates::toIso(dates::monthStart(periodo)), guia})
        .isValid();
}

Posting ReceiptStore::IncluiRecSocUsuario(int socio, const QDate& periodo, qint64 valor, qint64 tarifa, const QString& usuario)
{
    if (!periodo.isValid())
        throw db::Error(QStringLiteral("Período inválido."));
    // Tipo_ID is fixed at 1, the type NomeSocioUsuario also filters on.
    return insertUnique(QStringLiteral("INSERT INTO RecSocUsuario (Socio_ID, Tipo_ID, Periodo, Valor, Tarifa, Usuario) "
                                       "VALUES (?, 1, ?, ?, ?, ?)"),
                        {socio, dates::toIso(dates::monthStart(periodo)), valor, tarifa, usuario});
}

Parcela ReceiptStore::BuscaParcelaAcordo(int guiaAcordo, int parcela) const
{
    // An instalment of a cancelled agreement is not returned. When no row is found, the Parcela
    // comes back with only its ids set.
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("SELECT P.DataRecebimento, P.ValorRecebido, G.Patronal_ID, PAT.RazaoSocial "
                                          "FROM ParcGuiasAcordo P JOIN GuiasAcordo G ON P.GuiaAcordo_ID = G.GuiaAcordo_ID "
                                          "LEFT JOIN Patronais PAT ON G.Patronal_ID = PAT.Patronal_ID "
                                          "WHERE P.GuiaAcordo_ID = ? AND P.Parcela = ? AND G.Cancelado = 0"),
                           {guiaAcordo, parcela});
    Parcela p;
    p.guiaAcordo = guiaAcordo;
    p.parcela = parcela;
    if (!q.next())
        return p;
    // Open only when both the received date and the received amount are null, which matches
    // kParcelaAberta.
    p.status = q.value(0).isNull() && q.value(1).isNull() ? Parcela::Aberta : Parcela::Recebida;
    p.patronal = q.value(2).toInt();
    p.razaoSocial = q.value(3).toString();
    return p;
}

Baixa ReceiptStore::BaixaParcelaAcordo(int guiaAcordo, int parcela, qint64 valor, qint64 tarifa, const QDate& data)
{
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("UPDATE ParcGuiasAcordo SET DataRecebimento = ?, ValorRecebido = ?, Tarifa = ? "
                                          "WHERE GuiaAcordo_ID = ? AND Parcela = ? AND ")
                               + kParcelaAberta,
                           {dates::toIso(data), valor, tarifa, guiaAcordo, parcela});
    // When no row changed, a second lookup tells a missing or cancelled instalment (NaoEncontrada)
    // apart from one already received (Anterior).
    if (q.numRowsAffected() > 0)
        return Baixa::Ok;
    return BuscaParcelaAcordo(guiaAcordo, parcela).status == Parcela::NaoEncontrada ? Baixa::NaoEncontrada : Baixa::Anterior;
}

Baixa ReceiptStore::BaixaParcelaNossoNumero(int conta, const QString& numero, qint64 valor, qint64 tarifa, const QDate& data)
{
    const QString valorNumero = numberValue(numero);
    // Values longer than 18 digits are rejected before toLongLong, which keeps the number within
    // the qint64 range. Example: "0000123" is searched as 123, which matches a stored "123" or
    // "00123" through the CAST.
    if (valorNumero.isEmpty() || valorNumero.size() > 18)
        return Baixa::NaoEncontrada;
    const qint64 n = valorNumero.toLongLong();
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("UPDATE ParcGuiasAcordo SET DataRecebimento = ?, ValorRecebido = ?, Tarifa = ? "
                                          "WHERE ContaBancaria_ID = ? AND CAST(NossoNumero AS INTEGER) = ? AND ")
                               + kParcelaAberta,
                           {dates::toIso(data), valor, tarifa, conta, n});
    if (q.numRowsAffected() > 0)
        return Baixa::Ok;
    // When nothing was updated, an instalment with this number under a non-cancelled agreement has
    // already been received.
    const bool existe = db::scalar(m_db,
                                   QStringLiteral("SELECT 1 FROM ParcGuiasAcordo P JOIN GuiasAcordo G "
                                                  "ON P.GuiaAcordo_ID = G.GuiaAcordo_ID WHERE P.ContaBancaria_ID = ? "
                                                  "AND CAST(P.NossoNumero AS INTEGER) = ? AND G.Cancelado = 0"),
                                   {conta, n})
                            .isValid();
    return existe ? Baixa::Anterior : Baixa::NaoEncontrada;
}

std::optional<Conta> ReceiptStore::BuscaContaBancaria(const QString& banco, const QString& convenio) const
{
    // An agreement with no digits never matches. Each of the bank's accounts is compared through
    // numberValue, so "0012345" matches "12.345", and the lowest ContaBancaria_ID wins when
    // several accounts share a value.
    const QString procurado = numberValue(convenio);
    if (procurado.isEmpty())
        return std::nullopt;
    // The accounts are few; their agreement numbers are free text, compared by value.
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("SELECT ContaBancaria_ID, Convenio, BoletoRegistrado, TipoCobranca "
                                          "FROM ContasBancarias WHERE Banco_ID = ? ORDER BY ContaBancaria_ID"),
                           {banco});
    while (q.next())
        if (numberValue(q.value(1).toString()) == procurado)
            return Conta{q.value(0).toInt(), banco, q.value(2).toInt() != 0, q.value(3).toString().trimmed()};
    return std::nullopt;
}

bool ReceiptStore::bancoRegistraBoletos(const QString& banco) const
{
    return db::scalar(m_db, QStringLiteral("SELECT 1 FROM ContasBancarias WHERE Banco_ID = ? AND BoletoRegistrado <> 0"), {banco})
        .isValid();
}

std::optional<BoletoEncontrado> ReceiptStore::BuscaBoleto(int conta, const QString& numero) const
{
    const QString valorNumero = numberValue(numero);
    // Uses the same 18-digit bound as BaixaParcelaNossoNumero. LIMIT 1 takes whichever matching
    // slip the database returns first.
    if (valorNumero.isEmpty() || valorNumero.size() > 18)
        return std::nullopt;
    auto q = run(QStringLiteral("SELECT Guia, Periodo, Patronal_ID, Socio_ID, Tipo_ID FROM Boletos "
                                      "WHERE ContaBancaria_ID = ? AND CAST(NossoNumero AS INTEGER) = ? LIMIT 1"),
                       {conta, valorNumero.toLongLong()});
    if (!q.next())
        return std::nullopt;
    const BoletoEncontrado b{q.value(0).toInt(), dates::fromDb(q.value(1)), q.value(2).toInt(), q.value(3).toInt(),
                             q.value(4).toInt()};
    q.finish();
    return b;
}

QString ReceiptStore::tipoCobrancaDaGuia(int tipo) const
{
    QString coluna;
    // Maps the guide kind to the Sindicato column that holds its account; the column name comes
    // only from these literals. An unknown kind, or no account in that column, gives an empty
    // string.
    switch (tipo) {
    case Negocial:
        coluna = QStringLiteral("ContaNegocial_ID");
        break;
    case Confederativa:
        coluna = QStringLiteral("ContaConfederativa_ID");
        break;
    case Associativa:
        coluna = QStringLiteral("ContaAssociativa_ID");
        break;
    case OutrasGuias:
        coluna = QStringLiteral("ContaOutrasGuias_ID");
        break;
    case 9:
        coluna = QStringLiteral("ContaSocUsuario_ID");
        break;
    default:
        return {};
    }
    return db::scalar(m_db,
                      QStringLiteral("SELECT C.TipoCobranca FROM Sindicato S JOIN ContasBancarias C "
                                     "ON C.ContaBancaria_ID = S.")
                          + coluna + QStringLiteral(" LIMIT 1"))
        .toString()
        .trimmed();
}

QList<int> ReceiptStore::patronaisPorDocumento(const QStringList& textos) const
{
    QList<int> ids;
    // Empty input returns an empty list without running a query.
    if (textos.isEmpty())
        return ids;
    QVariantList params;
    QString marks;
    for (const QString& t : textos) {
        marks += marks.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params << t;
    }
    // Uses one placeholder per spelling. LIMIT 2 is enough to tell no match, one match and several
    // matches apart.
    QSqlQuery q = db::exec(m_db,
                           QStringLiteral("SELECT Patronal_ID FROM Patronais WHERE \"CNPJ/CEI\" IN (") + marks
                               + QStringLiteral(") ORDER BY Patronal_ID LIMIT 2"),
                           params);
    while (q.next())
        ids << q.value(0).toInt();
    return ids;
}

std::optional<QString> ReceiptStore::NomePatronal(int patronal) const
{
    auto q = run(QStringLiteral("SELECT RazaoSocial FROM Patronais WHERE Patronal_ID = ?"), {patronal});
    if (!q.next())
        return std::nullopt;
    const QString nome = q.value(0).toString();
    q.finish();
    return nome;
}

std::optional<QString> ReceiptStore::NomeSocioUsuario(int socio) const
{
    // Only members of type 1 are named, the same type RecSocUsuario receipts are written with.
    const QVariant v = db::scalar(m_db, QStringLiteral("SELECT Nome FROM Socios WHERE Socio_ID = ? AND Tipo_ID = 1"), {socio});
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

} // namespace receipts
