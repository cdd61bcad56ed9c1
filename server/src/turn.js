'use strict';

// Short-lived credentials for a TURN relay that shares a secret with the
// service (coturn's use-auth-secret): the relay recomputes the password from
// the username, so nothing has to be stored or sent between the two.

const crypto = require('node:crypto');
const net = require('node:net');

const DEFAULT_TURN_TTL_SECONDS = 86400;

const TURN_URL_SHAPE = /^(turns?):(\[[^\]]*\]|[^:[\]?]+):(\d{1,5})(?:\?transport=(udp|tcp))?$/;
const HOST_NAME_SHAPE = /^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$/;

function validHost(host) {
  if (host.startsWith('[')) return net.isIPv6(host.slice(1, -1));
  // All digits and dots can only be meant as an IPv4 address.
  if (/^[\d.]+$/.test(host)) return net.isIPv4(host);
  return host.length <= 253 && HOST_NAME_SHAPE.test(host);
}

function isTurnUrl(url) {
  const match = typeof url === 'string' ? TURN_URL_SHAPE.exec(url) : null;
  if (!match) return false;
  const port = Number(match[3]);
  return validHost(match[2]) && port >= 1 && port <= 65535;
}

function checkTurnUrl(url) {
  if (!isTurnUrl(url)) {
    throw new Error(`Invalid TURN URL "${url}" (expected turn:HOST:PORT or turns:HOST:PORT, `
      + 'optionally followed by ?transport=udp or ?transport=tcp)');
  }
  return url;
}

const isPositiveInteger = (value) => Number.isSafeInteger(value) && value > 0;

// The messages name the faulty field, never the secret's value.
function checkTurnOptions({ urls, secret, ttlSeconds = DEFAULT_TURN_TTL_SECONDS } = {}) {
  if (!Array.isArray(urls) || urls.length === 0) throw new Error('TURN needs at least one relay URL');
  urls.forEach(checkTurnUrl);
  if (typeof secret !== 'string' || secret === '') throw new Error('TURN needs a shared secret');
  if (!isPositiveInteger(ttlSeconds)) throw new Error('The TURN credential lifetime must be a positive whole number of seconds');
  return { urls: [...urls], secret, ttlSeconds };
}

// The secret stays inside the closure, so the issuer can be passed around and
// even printed without showing it.
function createTurnIssuer(turn) {
  const { urls, secret, ttlSeconds } = checkTurnOptions(turn);
  const key = crypto.createSecretKey(Buffer.from(secret, 'utf8'));
  return {
    iceServersFor(userId, nowMs = Date.now()) {
      const expiry = Math.floor(nowMs / 1000) + ttlSeconds;
      const username = `${expiry}:${userId}`;
      const credential = crypto.createHmac('sha1', key).update(username).digest('base64');
      return { iceServers: [{ urls: [...urls], username, credential }], ttl: ttlSeconds };
    },
  };
}

module.exports = { DEFAULT_TURN_TTL_SECONDS, isTurnUrl, checkTurnUrl, checkTurnOptions, createTurnIssuer };
