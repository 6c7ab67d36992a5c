#pragma once
// The main data module: finds the database folder, opens the program's one connection and
// keeps the union record (Sindicato with its computed columns) and the control record.
#include <QObject>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TdmPrincipal : public QObject {
    Q_OBJECT
public:
    explicit TdmPrincipal(QObject* parent = nullptr);
    ~TdmPrincipal() override;

    // The start-up work, before any window: date format, database folder, checks, connection,
    // schema upgrade, union and control records, proxy, update check, SMTP. False when the
    // program must end (the message was shown and program::end() called).
    bool DataModuleCreate();

    // Folder of Dados.mdb found at start, and the start-up error text (empty when none).
    QString Banco;
    QString Retorno;
    // The program's folder (the last place Dados.mdb is looked for). Tests point it elsewhere.
    QString pastaPrograma;
    // The system-wide setting read when the configuration names no folder (read only).
    // Tests replace it.
    std::function<QString()> lerBancoSistema;

    // Full path of the database file: Banco and "Dados.mdb".
    QString arquivoBanco() const;
    // The program's connection.
    QSqlDatabase conexao() const;
    // Closes the connection (backup, restore and repair work on the file) and opens it again.
    // The opening first marks the database as open at this desk, waiting while another desk
    // repairs or restores it; when the clerk leaves instead, nothing is opened and the program
    // ends.
    void fechaConexao();
    void abreConexao();
    bool conexaoAberta() const;

    // The program's version text, four numbers separated by points.
    QString VersaoSistema() const;

    // The union record with its computed columns, and the control record; read by name.
    QSqlRecord qrySindicato;
    QSqlRecord qrControle;
    QVariant Sindicato(const QString& column) const;
    QVariant Controle(const QString& column) const;
    // (Re)reads the union record (after the union editor saved it) and the control record.
    // Throw db::Error.
    void abreSindicato();
    void abreControle();
    static QString sqlSindicato();
    // The union record's columns that hold sealed secrets (the SMS and SMTP passwords).
    static const QStringList& colunasSecretas();

    // Makes sure the database has its secrets key (taking over an earlier version's, or making
    // one while nothing is sealed); a desk that cannot open the sealed secrets is told, with the
    // key file named.
    void preparaChave();

    // The steps of DataModuleCreate, one by one (tests run them alone).
    void guardaPasta();    // writes Banco into the configuration (for the next start)
    void configuraPasta(); // finds Banco (configuration, system setting, program folder, dialog)
    bool verificaPasta();  // fills Retorno; shows it and returns false when start-up must stop
    bool marcaBanco();     // marks the database as open here, waiting for a repair or restore
    // False when a later version of the program upgraded the open database: says so, runs the
    // update check at once and ends the program, having written nothing to the database.
    bool verificaVersaoBanco();
    static bool somenteLeitura(const QString& folder);

Q_SIGNALS:
    // The connection was closed or opened again.
    void conexaoFechada();
    void conexaoAberta_();

private:
    void pedePasta();
};
