pragma Singleton
import QtQuick

// Design tokens of both colour themes, the frame metrics, the type scale and the timings.
// Dark is the default: every resolved value other than "light" keeps the dark palette.
QtObject {
    id: theme

    /// The theme in force, bound once per window to the theme store's resolved value.
    property string resolved: "dark"
    /// True while the light palette applies.
    readonly property bool light: resolved === "light"

    // Colour tokens.
    readonly property color bgPrimary: light ? "#f8fafc" : "#0b0f1a"
    readonly property color bgSecondary: light ? "#ffffff" : "#111827"
    readonly property color bgTertiary: light ? "#f1f5f9" : "#1f2937"
    readonly property color bgHover: light ? "#e2e8f0" : "#1e293b"
    readonly property color bgCard: light ? "#ffffff" : "#111827"
    readonly property color accent: light ? "#2563eb" : "#3b82f6"
    readonly property color accentHover: light ? "#3b82f6" : "#60a5fa"
    readonly property color accentLight: light ? Qt.rgba(37 / 255, 99 / 255, 235 / 255, 0.08) : Qt.rgba(59 / 255, 130 / 255, 246 / 255, 0.12)
    /// First and last stops of the 135° accent gradient.
    readonly property color accentGradientStart: light ? "#2563eb" : "#3b82f6"
    readonly property color accentGradientEnd: light ? "#1d4ed8" : "#2563eb"
    readonly property color accentGlow: light ? Qt.rgba(37 / 255, 99 / 255, 235 / 255, 0.15) : Qt.rgba(59 / 255, 130 / 255, 246 / 255, 0.25)
    readonly property color textPrimary: light ? "#0f172a" : "#f1f5f9"
    readonly property color textSecondary: light ? "#475569" : "#94a3b8"
    readonly property color textMuted: light ? "#94a3b8" : "#64748b"
    readonly property color border: light ? "#e2e8f0" : "#1e293b"
    readonly property color borderLight: light ? "#cbd5e1" : "#334155"
    // Status colours are the same in both themes.
    readonly property color success: "#22c55e"
    readonly property color successBg: Qt.rgba(34 / 255, 197 / 255, 94 / 255, 0.1)
    readonly property color danger: "#ef4444"
    readonly property color dangerBg: Qt.rgba(239 / 255, 68 / 255, 68 / 255, 0.1)
    // The link's in-between states (reconnecting) and the offline banner.
    readonly property color warning: light ? "#d97706" : "#f59e0b"
    readonly property color warningBg: light ? Qt.rgba(217 / 255, 119 / 255, 6 / 255, 0.1) : Qt.rgba(245 / 255, 158 / 255, 11 / 255, 0.12)
    readonly property color warningBorder: light ? Qt.rgba(217 / 255, 119 / 255, 6 / 255, 0.3) : Qt.rgba(245 / 255, 158 / 255, 11 / 255, 0.3)
    /// Colour of the large shadow under the sign-in card and the toast.
    readonly property color shadowLgColor: light ? Qt.rgba(0, 0, 0, 0.12) : Qt.rgba(0, 0, 0, 0.6)

    // Fixed colours outside the palette (QML writes alpha first: #AARRGGBB).
    readonly property color textOnAccent: "#ffffff"
    readonly property color closeHover: "#e81123"
    readonly property color tabActiveBorder: "#4d3b82f6"
    readonly property color successBorder: "#3322c55e"
    readonly property color successHoverBg: "#3322c55e"
    readonly property color dangerBorder: "#33ef4444"
    readonly property color dangerHoverBg: "#33ef4444"
    readonly property color errorBannerBorder: Qt.rgba(239 / 255, 68 / 255, 68 / 255, 0.2)
    readonly property color badgeFallback: "#94a3b8"
    readonly property color spinnerSmallTrack: Qt.rgba(1, 1, 1, 0.3)
    readonly property color hoverLiftShadow: Qt.rgba(0, 0, 0, 0.12)
    readonly property color overlayCardShadow: "#40000000"
    readonly property color progressCardShadow: "#2e000000"
    readonly property color transparent: "transparent"

    // Shadow geometry: vertical offset and blur of each shadow in use.
    readonly property int shadowLgOffset: 8
    readonly property int shadowLgBlur: 30
    readonly property int hoverLiftOffset: 6
    readonly property int hoverLiftBlur: 20
    readonly property int glowBlur: 20
    readonly property int overlayShadowOffset: 8
    readonly property int overlayShadowBlur: 32
    readonly property int progressShadowOffset: 4
    readonly property int progressShadowBlur: 20

    // Metrics.
    /// One rem: the default text size every rem-based length derives from.
    readonly property int rem: 16
    readonly property int radiusSm: 4
    readonly property int radiusMd: 10
    readonly property int radiusLg: 16
    readonly property int radiusFull: 9999
    readonly property int sidebarWidth: 260
    /// How far left of its place the sidebar starts its entry.
    readonly property int sidebarEntryOffset: 280
    readonly property int titlebarHeight: 36
    readonly property int titlebarButtonWidth: 46
    readonly property int titlebarBrandPadding: 14
    readonly property int pageMaxWidth: 1000
    // Stacking of the signed-in frame, bottom to top: page, notices, sidebar... overlays, title bar.
    /// Notices float over the page and the sidebar, under the overlays and the title bar.
    readonly property int layerNotice: 100
    /// Widest a floating notice grows before its text wraps.
    readonly property int toastMaxWidth: 360
    /// Tooltips that explain rather than name wrap at this width.
    readonly property int toolTipMaxWidth: 320
    readonly property int borderWidth: 1
    readonly property int borderWidthThick: 2
    readonly property int focusRingWidth: 3
    readonly property int iconButtonSize: 36
    /// Rows built beyond the sight of a long list, in pixels either side, so that a scroll finds them ready.
    readonly property int historyRowsCache: 480
    /// Edge of the grip that makes a text field taller.
    readonly property int resizeGripSize: 12
    readonly property int toggleWidth: 44
    readonly property int toggleHeight: 24
    readonly property int toggleKnob: 18
    readonly property int togglePadding: 2
    readonly property int spinnerSize: 32
    readonly property int spinnerStroke: 3
    readonly property int spinnerSmallSize: 18
    readonly property int spinnerSmallStroke: 2
    readonly property int scrollbarWidth: 6
    /// The coloured dot of the connection status.
    readonly property int statusDotSize: 8
    readonly property real disabledOpacity: 0.5
    readonly property real dimmedOpacity: 0.4
    readonly property real primaryHoverOpacity: 0.9

    // Icon sizes in pixels.
    readonly property int iconTiny: 12
    readonly property int iconSmall: 14
    readonly property int iconBase: 16
    readonly property int iconMedium: 18
    readonly property int iconLarge: 20
    readonly property int iconXl: 24
    readonly property int iconXxl: 28
    readonly property int iconHuge: 32
    readonly property int iconDisplay: 36
    readonly property int iconLogo: 40
    readonly property int iconEmpty: 48

    // Avatar diameters in pixels.
    readonly property int avatarChip: 24
    readonly property int avatarSm: 32
    readonly property int avatarThread: 34
    readonly property int avatarMd: 40
    readonly property int avatarCard: 56
    readonly property int avatarLarge: 80
    readonly property int avatarHero: 120

    // Spacing scale in pixels (gaps between children of rows and columns).
    readonly property int spacingHair: 1
    readonly property int spacingTiny: 2
    readonly property int spacingXs: 4
    readonly property int spacingSm: 6
    readonly property int spacingMd: 8
    readonly property int spacingLg: 10
    readonly property int spacingXl: 12
    readonly property int spacingXxl: 14
    readonly property int padPillV: 3
    // Padding scale in rem steps.
    readonly property real padXs: 0.35 * rem
    readonly property real padSm: 0.5 * rem
    readonly property real padControlV: 0.6 * rem
    readonly property real padFieldV: 0.7 * rem
    readonly property real padMd: 0.75 * rem
    readonly property real padFieldH: 0.9 * rem
    readonly property real padLg: rem
    readonly property real padControlH: 1.2 * rem
    readonly property real padButtonSmH: 0.8 * rem
    readonly property real padFormLabel: 0.4 * rem
    readonly property real padXl: 1.25 * rem
    readonly property real pad2xl: 1.5 * rem
    readonly property real pad3xl: 2 * rem
    readonly property real pad4xl: 2.5 * rem
    readonly property real pad5xl: 3 * rem

    // Type scale (1 rem = 16 px).
    readonly property real fontSizeXxs: 0.65 * rem
    readonly property real fontSizeXs: 0.7 * rem
    readonly property real fontSizeStatus: 0.75 * rem
    readonly property real fontSizeMeta: 0.78 * rem
    readonly property real fontSizeSm: 0.8 * rem
    readonly property real fontSizeButtonSm: 0.82 * rem
    readonly property real fontSizeLabel: 0.85 * rem
    readonly property real fontSizeControl: 0.9 * rem
    readonly property real fontSizeEmphasis: 0.95 * rem
    readonly property real fontSizeBody: rem
    readonly property real fontSizeH3: 1.1 * rem
    readonly property real fontSizeH2: 1.25 * rem
    readonly property real fontSizeStat: 1.3 * rem
    readonly property real fontSizeLogo: 1.4 * rem
    readonly property real fontSizeH1Small: 1.5 * rem
    readonly property real fontSizeH1: 1.75 * rem
    readonly property real fontSizeDisplay: 2 * rem
    readonly property real lineHeight: 1.6
    readonly property int weightRegular: Font.Normal
    readonly property int weightMedium: Font.Medium
    readonly property int weightSemiBold: Font.DemiBold
    readonly property int weightBold: Font.Bold
    readonly property real letterSpacingH1: -0.02 * fontSizeH1
    readonly property real letterSpacingH2: -0.01 * fontSizeH2

    // Durations in milliseconds.
    readonly property int durationThemeFade: 200
    readonly property int durationControlFade: 150
    readonly property int durationTitlebarFade: 100
    readonly property int durationSwitch: 200
    readonly property int durationSendCard: 250
    readonly property int durationProgress: 300
    readonly property int durationSpin: 800
    readonly property int durationTransferSpin: 1000
    readonly property int durationDropSpin: 8000
    readonly property int durationQuickEase: 200
    readonly property int durationDefault: 300
    /// How long after a list's load or tab change a row still enters with its motion.
    readonly property int durationFreshRows: 250
}
