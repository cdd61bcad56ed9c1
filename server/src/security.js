'use strict';

const crypto = require('node:crypto');
const { promisify } = require('node:util');

const scrypt = promisify(crypto.scrypt);

// Parameters are stored with each hash so they can be raised later without
// invalidating existing accounts.
const SCRYPT = { N: 16384, r: 8, p: 1, keylen: 64 };
const DEFAULT_COST = SCRYPT.N;

// `cost` is scrypt's N; only the test suites lower it, to save CPU time.
async function hashPassword(password, cost = DEFAULT_COST) {
  const salt = crypto.randomBytes(16);
  const key = await scrypt(password, salt, SCRYPT.keylen, { N: cost, r: SCRYPT.r, p: SCRYPT.p });
  return ['scrypt', cost, SCRYPT.r, SCRYPT.p, salt.toString('base64'), key.toString('base64')].join('$');
}

async function verifyPassword(password, stored) {
  const parts = typeof stored === 'string' ? stored.split('$') : [];
  if (parts.length !== 6 || parts[0] !== 'scrypt') return false;
  const [, n, r, p, saltB64, keyB64] = parts;
  const expected = Buffer.from(keyB64, 'base64');
  const actual = await scrypt(password, Buffer.from(saltB64, 'base64'), expected.length, {
    N: Number(n), r: Number(r), p: Number(p),
  });
  return actual.length === expected.length && crypto.timingSafeEqual(actual, expected);
}

// A fixed hash to verify against when the e-mail is unknown, so that a failed
// login costs the same whether or not the account exists.
const decoyHashes = new Map();
async function burnPasswordCheck(password, cost = DEFAULT_COST) {
  if (!decoyHashes.has(cost)) decoyHashes.set(cost, await hashPassword(crypto.randomBytes(16).toString('hex'), cost));
  await verifyPassword(password, decoyHashes.get(cost));
  return false;
}

function newToken() {
  return crypto.randomBytes(32).toString('base64url');
}

function hashToken(token) {
  return crypto.createHash('sha256').update(token, 'utf8').digest('hex');
}

module.exports = { DEFAULT_COST, hashPassword, verifyPassword, burnPasswordCheck, newToken, hashToken };
