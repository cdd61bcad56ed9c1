'use strict';

const { HttpError } = require('../rules');
const { hashToken } = require('../security');

// Express 4 does not forward rejected promises to the error handler.
const handle = (fn) => (req, res, next) => {
  Promise.resolve()
    .then(() => fn(req, res, next))
    .catch(next);
};

// Bodies that are JSON arrays or scalars carry no fields.
function bodyOf(req) {
  const body = req.body;
  return body && typeof body === 'object' && !Array.isArray(body) ? body : {};
}

function authenticate(store) {
  return (req, res, next) => {
    const match = /^Bearer +(\S+) *$/i.exec(req.get('authorization') || '');
    if (!match) return next(new HttpError(401, 'Authentication required'));
    const tokenHash = hashToken(match[1]);
    const user = store.sessionUser(tokenHash);
    if (!user) return next(new HttpError(401, 'Your session has expired, please sign in again'));
    req.user = user;
    req.tokenHash = tokenHash;
    return next();
  };
}

// `limit` arrives as a decimal integer; out-of-range values are pulled into
// range rather than refused.
function parseLimit(raw, fallback, max) {
  if (raw === undefined || raw === '') return fallback;
  if (typeof raw !== 'string' || !/^-?\d{1,15}$/.test(raw)) {
    throw new HttpError(400, 'limit must be a whole number');
  }
  return Math.min(max, Math.max(1, Number(raw)));
}

function requireString(value, message) {
  if (typeof value !== 'string' || value === '') throw new HttpError(400, message);
  return value;
}

// Room for any real file name (255 characters or bytes on common file
// systems) and any media type (127 + "/" + 127 characters).
const MAX_FILE_NAME_LENGTH = 1024;
const MAX_FILE_TYPE_LENGTH = 255;

// Shared by transfer initiation and file messages.
function parseFileDescription(body) {
  const { fileName, fileSize, fileType = '' } = body;
  if (typeof fileName !== 'string' || fileName.trim() === '') throw new HttpError(400, 'fileName must be a non-empty text');
  if (fileName.length > MAX_FILE_NAME_LENGTH) {
    throw new HttpError(400, `fileName is too long (at most ${MAX_FILE_NAME_LENGTH} characters)`);
  }
  if (!Number.isSafeInteger(fileSize) || fileSize < 0) throw new HttpError(400, 'fileSize must be a non-negative whole number of bytes');
  if (typeof fileType !== 'string') throw new HttpError(400, 'fileType must be a text');
  if (fileType.length > MAX_FILE_TYPE_LENGTH) {
    throw new HttpError(400, `fileType is too long (at most ${MAX_FILE_TYPE_LENGTH} characters)`);
  }
  return { fileName, fileSize, fileType };
}

module.exports = { handle, bodyOf, authenticate, parseLimit, requireString, parseFileDescription };
