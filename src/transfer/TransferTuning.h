#pragma once

#include <QtGlobal>

/// The times and sizes that tune how transfers run: one place for the engine and the transfer
/// classes, which need these and nothing else of the engine. Tests shorten the times through the
/// engine's setters (setStallMs, setOfferWaitMs, setConnectWaitMs), not by changing these.
namespace TransferTuning {

/// The sender hands over the next chunk only while the channel holds less than this.
inline constexpr quint64 BufferCeiling = 1048576;
inline constexpr int CleanupDelayMs = 2000;
/// How long a cancelled transfer's connection stays open after the peer was told, so that the
/// word arrives before the connection drops.
inline constexpr int CancelCloseDelayMs = 1000;
/// How long a sender keeps a finished transfer's connection for a receiver that neither
/// confirms the file nor hangs up.
inline constexpr int ReceiverWaitMs = 120000;
/// Slices read ahead of the channel, so the disk and the network overlap.
inline constexpr int ReadAheadChunks = 4;
/// How long an offer made while the realtime link is down waits for it to come back.
inline constexpr int OfferWaitMs = 30000;
/// How long a receiver holding the whole file waits for the sender's digest before it saves the
/// file unchecked; a sender that sends none has said so by then.
inline constexpr int DigestWaitMs = 3000;
/// How long a running transfer may go without progress before it fails: nothing received
/// (receiver), nothing drained from the channel's buffer (sender).
inline constexpr int StallMs = 60000;
/// How long a transfer whose offer was answered may take to connect; a peer that never
/// connects would otherwise hold it, and a place of the receiver's, for good.
inline constexpr int ConnectWaitMs = 30000;
/// How long after a transfer broke off both sides still try to go on with it by themselves.
inline constexpr int ResumeWindowSecs = 10 * 60;
/// How many finished transfers keep their records here, the newest ones: enough for every late
/// word about a transfer that just ended, without a long-running window growing with each one.
inline constexpr int FinishedKept = 64;
/// Offers waiting for the user's answer whose sender's candidates are kept, at most; the oldest
/// go first.
inline constexpr int OffersWithCandidatesKept = 32;
/// Candidates kept per waiting offer, at most.
inline constexpr int CandidatesKeptPerOffer = 64;

} // namespace TransferTuning
