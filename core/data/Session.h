#pragma once
// Who is logged in. The main window fills it at login; every form reads it.
#include <QString>

struct Session {
    int Usuario = 0;      // user id
    QString NomeUsuario;  // user name
    int NivelUsuario = 0; // access level (9 full)
    bool AuditoriaDentista = false;
    bool AgendaHomologacao = false;
    // Text of the status bar's first panel: "Usuário: " and the name.
    QString statusText() const { return QStringLiteral("Usuário: ") + NomeUsuario; }
};

Session& session();
