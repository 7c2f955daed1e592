/*
 * Gives the data sets one pointer type for a connection, whether it is lent or opened here.
 */
#include "RunConnection.h"

RunConnection lentConnection(const QVariant& pStream)
{
    RunConnection connection;
    // A shared pointer keeps its shared ownership; a raw one gets a deleter that does nothing, so
    // the last holder leaves the lender's connection open.
    if (pStream.canConvert<RunConnection>())
        connection = pStream.value<RunConnection>();
    else if (pStream.canConvert<platform::Database*>())
        connection = RunConnection(pStream.value<platform::Database*>(), [](platform::Database*) {});
    // A null pointer held in the variant is caught here, before isOpen() is called.
    return connection && connection->isOpen() ? connection : nullptr;
}

RunConnection ownConnection(const QString& path)
{
    return std::make_shared<platform::Database>(platform::Database::openRunFile(path));
}
