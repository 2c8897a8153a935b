/*
 * Supplies the HTTP transport and the key-value store of the native builds, each as a new object
 * the caller owns. Opening the store can throw StorageError, since the SQLite backend opens its
 * file in the constructor.
 */
#include "engine/platform/native/NativePlatform.h"

#include <cstdlib>

#include "engine/platform/native/CurlHttpTransport.h"
#include "engine/platform/native/SqliteKeyValueBackend.h"

namespace Engine::Native {

std::unique_ptr<HttpTransport> NativePlatform::CreateHttpTransport() {
    auto transport = CreateCurlTransport();
    // A self-signed local server can be trusted without code: DARTS_EXTRA_CA_FILE=/path/ca.pem.
    if (const char* ca = std::getenv("DARTS_EXTRA_CA_FILE"); ca && *ca) transport->SetExtraCaFile(ca);
    return transport;
}

std::unique_ptr<KeyValueBackend> NativePlatform::OpenKeyValueBackend(const std::string& filePath) {
    return std::make_unique<SqliteKeyValueBackend>(filePath);
}

}  // namespace Engine::Native
