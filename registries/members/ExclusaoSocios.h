#pragma once
// The purge of inactive members (main menu, "Exclui Sócios inativos").

// Deletes, in one transaction, the inactive members who were not cancelled, except those whose
// dependants, employment periods or contributions are on file (those rows need the member; a
// proposal goes with its member). Tells the members' lookup lists. Answers how many inactive
// members stayed for that reason.
int ExcluiSociosInativos();
