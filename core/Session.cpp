/*
 * Returns the one shared Session, built on the first call.
 */
#include "core/Session.h"

Session& session()
{
    static Session current;
    return current;
}
