#pragma once
// Members by an event of their record, on the 80-column text page (two also as page
// reports): cancelled members by employer, employments ended in a period, birthdays of a day
// or month, and members in their current job for at least some years.
#include "core/forms/RelatorioPagina.h"
#include "platform/db/SqlText.h"
#include "platform/report/Listing.h"

#include <QDate>

db::SqlText ConsultaSocCancelados(bool porNome);
db::SqlText ConsultaSocDemitidos(const QDate& inicio, const QDate& fim, bool porNome);

struct FiltroAniversariantes {
    QDate dia;               // the calendar's date
    bool somenteDia = false; // that day, or the whole month
    bool mostraEmpresa = false;
    bool somenteAtivos = true;
};
db::SqlText ConsultaAniversariantes(const FiltroAniversariantes& filtro);
// The rows with Idade: the age reached in the year of `hoje`.
QList<report::Row> LinhasAniversariantes(const FiltroAniversariantes& filtro, const QDate& hoje);

struct FiltroTempoFiliacao {
    int anos = 1;
    bool empresaUnica = true; // only members with a single employment row, ever
    bool porPatronal = false; // ordered by employer instead of member
};
db::SqlText ConsultaTempoFiliacao(const FiltroTempoFiliacao& filtro, const QDate& hoje);
// The rows with AnosTrabalhando: completed years from admission to `hoje`.
QList<report::Row> LinhasTempoFiliacao(const FiltroTempoFiliacao& filtro, const QDate& hoje);

// Each listing once, for the page report and the text page alike.
report::Listing ListagemSocCancelados(const QString& titulo);
report::Listing ListagemSocDemitidos(const QString& titulo);
report::Listing ListagemAniversariantes(const QString& titulo, bool mostraEmpresa);
report::Listing ListagemSociosPeriodo(const QString& titulo);

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QRadioButton;
class QSpinBox;

// The text page of these listings: the listing's column titles under the page frame, then its
// rows (a new page when a row would pass line 59).
class TformRelSocEvento : public TformRelatorioPagina {
    Q_OBJECT
public:
    using TformRelatorioPagina::TformRelatorioPagina;

protected:
    void rpRelatorioNewPage(int pagina) override;
    // Prints the rows on the text page of a listing (its title the page's) and sends the job to
    // the preview ('T') or the printer.
    void ImprimeTexto(char saida, const report::Listing& listagem, const QList<report::Row>& linhas);
    QComboBox* CriaOrdem(const QStringList& itens, int atual);

private:
    report::Listing m_texto;

protected:
    QComboBox* cbOrdem = nullptr;
};

class TformRelSocCancelados : public TformRelSocEvento {
    Q_OBJECT
public:
    explicit TformRelSocCancelados(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;
};

class TformRelSocDemitidos : public TformRelSocEvento {
    Q_OBJECT
public:
    explicit TformRelSocDemitidos(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;

private:
    QDateEdit *dtIni = nullptr, *dtFim = nullptr;
    QRadioButton *ckMatricial = nullptr, *ckJato = nullptr;
};

class TformRelAniversariantes : public TformRelSocEvento {
    Q_OBJECT
public:
    explicit TformRelAniversariantes(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;

private:
    QCalendarWidget* MonthCalendar1 = nullptr;

    QCheckBox *ckSomenteDia = nullptr, *ckMostraEmpresa = nullptr, *ckAtivos = nullptr;
    QRadioButton *ckMatricial = nullptr, *ckJato = nullptr;
};

class TformRelSociosPeriodo : public TformRelSocEvento {
    Q_OBJECT
public:
    explicit TformRelSociosPeriodo(QWidget* parent = nullptr);

protected:
    void GeraRelatorio(char saida) override;

private:
    QSpinBox* seAnos = nullptr;
    QCheckBox* ckEmpresaUnica = nullptr;
};
