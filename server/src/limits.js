'use strict';

// In-memory throttles against guessing passwords and flooding chats. They
// live as long as the process; a restart forgets them, which only ever
// favours the user.

const { HttpError } = require('./rules');

const SECOND = 1000;
const MINUTE = 60 * SECOND;

const DEFAULT_LIMITS = {
  // Failed sign-ins per account (by e-mail, known or not) and per client
  // address. The first `free` failures cost nothing (typos); each one after
  // that doubles the wait before the next attempt, from `baseDelayMs` up to
  // `maxDelayMs`. A key is forgotten `forgetAfterMs` after its last failure.
  signInPerAccount: { free: 5, baseDelayMs: SECOND, maxDelayMs: 15 * MINUTE, forgetAfterMs: 60 * MINUTE },
  // One address may be a whole household or office, hence more leeway.
  signInPerAddress: { free: 20, baseDelayMs: SECOND, maxDelayMs: 15 * MINUTE, forgetAfterMs: 60 * MINUTE },
  // Chat messages per user, whichever way they arrive: `burst` at once,
  // then `perMinute` on average.
  chat: { burst: 60, perMinute: 60 },
};

function mergeLimits(overrides = {}) {
  const merged = {};
  for (const [name, defaults] of Object.entries(DEFAULT_LIMITS)) merged[name] = { ...defaults, ...overrides[name] };
  return merged;
}

const retrySeconds = (ms) => Math.max(1, Math.ceil(ms / SECOND));

// A 429 answer; the API adds Retry-After, and the text names the same number
// of seconds so that clients can show it as it is.
class RateLimited extends HttpError {
  constructor(retryAfterMs) {
    const seconds = retrySeconds(retryAfterMs);
    super(429, `Too many attempts — try again in ${seconds} s`);
    this.retryAfter = seconds;
  }
}

// Counts failures per key. An attempt is announced before its outcome is
// known (begin), so that guesses sent in parallel are held back as well as
// guesses sent one after the other.
class FailureThrottle {
  constructor({ free, baseDelayMs, maxDelayMs, forgetAfterMs }, now = Date.now) {
    Object.assign(this, { free, baseDelayMs, maxDelayMs, forgetAfterMs, now });
    this.entries = new Map();
    this.lastSweep = now();
  }

  delayAfter(failures) {
    if (failures < this.free) return 0;
    return Math.min(this.maxDelayMs, this.baseDelayMs * 2 ** Math.min(failures - this.free, 40));
  }

  // Milliseconds until `key` may try again; 0 when it may now.
  waitFor(key) {
    const entry = this.entries.get(key);
    if (!entry) return 0;
    const seen = entry.failures + entry.pending;
    const delay = this.delayAfter(seen);
    if (delay === 0) return 0;
    // While earlier attempts are still being checked their outcome is
    // unknown; assume the worst and count the wait from now.
    const from = entry.pending > 0 ? this.now() : entry.lastFailure;
    return Math.max(0, from + delay - this.now());
  }

  begin(key) {
    this.sweep();
    const entry = this.entries.get(key) || { failures: 0, pending: 0, lastFailure: 0 };
    entry.pending += 1;
    this.entries.set(key, entry);
  }

  // A success leaves earlier failures counted unless `reset` clears them.
  end(key, { failed, reset = false }) {
    const entry = this.entries.get(key);
    if (!entry) return;
    entry.pending = Math.max(0, entry.pending - 1);
    if (failed) {
      entry.failures += 1;
      entry.lastFailure = this.now();
    } else if (reset) {
      entry.failures = 0;
    }
    if (entry.failures === 0 && entry.pending === 0) this.entries.delete(key);
  }

  sweep() {
    const now = this.now();
    if (now - this.lastSweep < MINUTE) return;
    this.lastSweep = now;
    for (const [key, entry] of this.entries) {
      if (entry.pending === 0 && now - entry.lastFailure > this.forgetAfterMs) this.entries.delete(key);
    }
  }

  forgetStale(key) {
    const entry = this.entries.get(key);
    if (entry && entry.pending === 0 && this.now() - entry.lastFailure > this.forgetAfterMs) this.entries.delete(key);
  }
}

// Sign-in attempts, limited per account and per client address at once.
class SignInGuard {
  constructor(limits, now = Date.now) {
    this.accounts = new FailureThrottle(limits.signInPerAccount, now);
    this.addresses = new FailureThrottle(limits.signInPerAddress, now);
  }

  // Throws RateLimited, or returns a function to call with the outcome.
  admit(accountKey, address) {
    this.accounts.forgetStale(accountKey);
    this.addresses.forgetStale(address);
    const wait = Math.max(this.accounts.waitFor(accountKey), this.addresses.waitFor(address));
    if (wait > 0) throw new RateLimited(wait);
    this.accounts.begin(accountKey);
    this.addresses.begin(address);
    return (succeeded) => {
      // The right password proves the owner is at the keyboard; the address
      // keeps its count, or one's own account would reset it between guesses.
      this.accounts.end(accountKey, { failed: !succeeded, reset: succeeded });
      this.addresses.end(address, { failed: !succeeded });
    };
  }
}

// Token bucket per key: `burst` at once, refilled at `perMinute`.
class RateLimiter {
  constructor({ burst, perMinute }, now = Date.now) {
    Object.assign(this, { burst, perMs: perMinute / MINUTE, now });
    this.buckets = new Map();
  }

  // Takes one token or throws RateLimited.
  take(key) {
    const now = this.now();
    const bucket = this.buckets.get(key) || { tokens: this.burst, at: now };
    bucket.tokens = Math.min(this.burst, bucket.tokens + (now - bucket.at) * this.perMs);
    bucket.at = now;
    this.buckets.set(key, bucket);
    if (bucket.tokens < 1) {
      throw new RateLimited((1 - bucket.tokens) / this.perMs);
    }
    bucket.tokens -= 1;
  }
}

module.exports = { DEFAULT_LIMITS, mergeLimits, RateLimited, FailureThrottle, SignInGuard, RateLimiter };
