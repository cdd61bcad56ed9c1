pragma Singleton
import QtQml

/// Where the window's service is, for picture addresses given relative to it; the root item sets it.
QtObject {
    /// The service's base address, for example "http://127.0.0.1:3000"; empty until a window sets it.
    property string baseUrl
}
