#include "core/MenuForms.h"

#include "core/config/Parametros.h"
#include "core/config/Sobre.h"
#include "core/data/DataModulePrincipal.h"
#include "core/data/ProgramEnd.h"
#include "core/database/BackupRest.h"
#include "core/database/Repara.h"
#include "core/forms/FormOpener.h"
#include "core/online/Atualizacao.h"
#include "core/online/FuncoesRede.h"
#include "core/union/CadVorso.h"

#include <QMainWindow>

namespace menu_forms {

forms::MenuForms core()
{
    return {
        // The main window closes the child windows and the connection around these three.
        {"Backup1", [] { runBackupDialog(forms::instance<TdmPrincipal>()->Banco, forms::mainWindow()); }},
        // A restore, done or failed, ends the program so that it starts again on the file.
        {"RestaurarBackup1",
         [] {
             if (runRestoreDialog(forms::instance<TdmPrincipal>()->Banco, forms::mainWindow()))
                 program::end(0);
         }},
        {"Reparararquivos1", [] { runRepairDialog(forms::instance<TdmPrincipal>()->Banco, forms::mainWindow()); }},
        forms::item<TformCadVorso>("Sindicato1"),
        forms::item<TfrmParametros>("Parmetrosdosistema1", forms::Modal),
        forms::item<TformSobre>("Sobre1", forms::Modal),
        {"Checarnovasverses1",
         [] {
             ConfiguraProxy();
             VerificaAtualizacao(true);
         }},
    };
}

} // namespace menu_forms
