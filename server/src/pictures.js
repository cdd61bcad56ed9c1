'use strict';

// Profile pictures arrive as data URLs but are kept as bytes in a table of
// their own: user records carry only a short address, so a list of users
// weighs the same whatever pictures they have.

const crypto = require('node:crypto');

const MAX_PICTURE_LENGTH = 3 * 1024 * 1024;
const PICTURE_SHAPE = /^data:(image\/[a-zA-Z0-9.+-]+);base64,([A-Za-z0-9+/]*={0,2})$/;

// Null when the text is not a base64 image data URL.
function parsePictureDataUrl(text) {
  const match = typeof text === 'string' ? PICTURE_SHAPE.exec(text) : null;
  if (!match) return null;
  const contentType = match[1].toLowerCase();
  const data = Buffer.from(match[2], 'base64');
  return { contentType, data, digest: pictureDigest(contentType, data) };
}

// The digest names one version of one picture; it goes into the address so
// that a changed picture gets a new address and an old one can be cached forever.
function pictureDigest(contentType, data) {
  return crypto.createHash('sha256').update(contentType).update('\0').update(data).digest('base64url').slice(0, 22);
}

function pictureAddress(userId, digest) {
  return `/api/users/${encodeURIComponent(userId)}/picture?v=${digest}`;
}

module.exports = { MAX_PICTURE_LENGTH, parsePictureDataUrl, pictureDigest, pictureAddress };
