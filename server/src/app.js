'use strict';

const http = require('node:http');
const { openDatabase } = require('./db');
const { Store } = require('./store');
const { createApi } = require('./api');
const { createRealtime } = require('./realtime');
const { seedDemo, openDemoAccounts } = require('./seed');
const { DEFAULT_COST } = require('./security');
const { mergeLimits, SignInGuard, RateLimiter } = require('./limits');
const { createTurnIssuer } = require('./turn');

const defaultLog = { error: (...args) => console.error(...args) };

function isLoopback(host) {
  return host === 'localhost' || host === '::1' || /^127(\.\d{1,3}){3}$/.test(host);
}

function urlHost(host) {
  return host.includes(':') ? `[${host}]` : host;
}

/**
 * Starts the service and resolves once it is listening.
 * Options: db (file path or ':memory:'), host, port (0 picks a free one),
 * seed ('demo' or nothing), pingInterval / pingTimeout (ms) for the realtime
 * heartbeat, passwordCost (scrypt N for new password hashes; lowered only by
 * the test suites), log (an object with `error`),
 * sessionIdleMs (a session unused this long expires; 30 days),
 * sessionTouchMs (how old a session's last-use stamp may get before a use
 * rewrites it; 1 minute), limits (overrides of DEFAULT_LIMITS in limits.js,
 * per group: { signInPerAccount: { free: 2 } } keeps the other defaults),
 * turn ({ urls, secret, ttlSeconds }: the TURN relay GET /api/ice-servers
 * hands out credentials for; urls are turn: or turns: URLs, secret is the
 * relay's static-auth-secret, ttlSeconds how long a credential lasts, 86400
 * by default; without it the route answers 404),
 * relayBody(event, body, sender) (what a relayed realtime event carries,
 * null to drop it; only the interop tests' plainer service replaces it).
 * Resolves to { url, port, store, close() }.
 */
async function createService(options = {}) {
  const {
    db: location = ':memory:',
    host = '127.0.0.1',
    port = 0,
    seed,
    pingInterval,
    pingTimeout,
    passwordCost = DEFAULT_COST,
    log = defaultLog,
    sessionIdleMs,
    sessionTouchMs,
    limits: limitOverrides,
    turn,
    relayBody,
  } = options;
  const limits = mergeLimits(limitOverrides);
  const turnIssuer = turn ? createTurnIssuer(turn) : null;

  if (seed !== undefined && seed !== 'demo') throw new Error(`Unknown seed "${seed}" (only "demo" exists)`);
  // The demo accounts have published passwords; keep them off the network.
  if (seed === 'demo' && !isLoopback(host)) {
    throw new Error('The demo seed is only allowed on a loopback host (127.0.0.1, ::1 or localhost)');
  }

  const database = openDatabase(location);
  const sessions = {};
  if (sessionIdleMs !== undefined) sessions.idleMs = sessionIdleMs;
  if (sessionTouchMs !== undefined) sessions.touchMs = sessionTouchMs;
  const store = new Store(database, { sessions });
  let httpServer;
  try {
    if (seed === 'demo') await seedDemo(store, passwordCost);
    // A database seeded earlier on loopback still holds them when opened on the network later.
    if (!isLoopback(host)) {
      const open = await openDemoAccounts(store);
      if (open.length > 0) {
        throw new Error(`This database holds demo accounts with published passwords (${open.join(', ')}); `
          + 'serve it on a loopback host only (127.0.0.1, ::1 or localhost), or use another database');
      }
    }

    // The HTTP routes need the realtime hub, which needs the HTTP server.
    const hub = {};
    const signIns = new SignInGuard(limits);
    // One budget per user for chat over HTTP and over the realtime link.
    const chatLimiter = new RateLimiter(limits.chat);
    const app = createApi({ store, hub, log, passwordCost, signIns, chatLimiter, turnIssuer });
    httpServer = http.createServer(app);
    const realtime = createRealtime(httpServer, {
      store, log, pingInterval, pingTimeout, chatLimiter, relayBody,
    });
    Object.assign(hub, { toUser: realtime.toUser, dropToken: realtime.dropToken });

    await new Promise((resolve, reject) => {
      httpServer.once('error', reject);
      httpServer.listen(port, host, () => {
        httpServer.off('error', reject);
        resolve();
      });
    });

    const actualPort = httpServer.address().port;
    let closing = null;
    const close = () => {
      if (!closing) {
        closing = new Promise((resolve) => {
          realtime.io.close(() => resolve());
          // Idle keep-alive connections would otherwise hold the server open.
          httpServer.closeAllConnections();
        }).then(() => database.close());
      }
      return closing;
    };

    return { url: `http://${urlHost(host)}:${actualPort}`, port: actualPort, store, close };
  } catch (err) {
    if (httpServer && httpServer.listening) httpServer.close();
    database.close();
    throw err;
  }
}

module.exports = { createService };
