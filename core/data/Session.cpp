/*
 * One Session for the whole process, built on first use and shared by every caller.
 */
#include "core/data/Session.h"

Session& session()
{
    static Session current;
    return current;
}
