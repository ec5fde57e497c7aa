// The single instance of the workspace side tables.
#include "core/WorkspaceTables.h"

WorkspaceTables& workspaceTables()
{
    static WorkspaceTables tables;
    return tables;
}
