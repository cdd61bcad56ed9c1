'use strict';

const express = require('express');
const { HttpError } = require('../rules');
const { userRecord, ownUserRecord } = require('../records');
const { MAX_PICTURE_LENGTH, parsePictureDataUrl } = require('../pictures');
const { handle, bodyOf } = require('./common');

const MAX_SEARCH_RESULTS = 20;
const MAX_BIO_LENGTH = 500;
const YEAR_SECONDS = 365 * 24 * 60 * 60;

function usersRoutes({ store }) {
  const router = express.Router();

  router.get('/search', handle((req, res) => {
    const q = req.query.q === undefined ? '' : req.query.q;
    if (typeof q !== 'string') throw new HttpError(400, 'q must be a single text');
    const users = q === '' ? [] : store.searchUsers(req.user.id, q, MAX_SEARCH_RESULTS).map((row) => userRecord(row));
    res.json({ users });
  }));

  router.patch('/:userId', handle((req, res) => {
    if (req.params.userId !== req.user.id) throw new HttpError(403, 'You can only edit your own profile');
    const { bio, profilePicture } = bodyOf(req);
    if (bio !== undefined) {
      if (typeof bio !== 'string') throw new HttpError(400, 'bio must be a text');
      if (bio.length > MAX_BIO_LENGTH) throw new HttpError(400, `Bio must be at most ${MAX_BIO_LENGTH} characters`);
    }
    let picture;
    if (profilePicture !== undefined) {
      if (typeof profilePicture !== 'string' || !profilePicture.startsWith('data:image/')) {
        throw new HttpError(400, 'Profile picture must be an image');
      }
      if (profilePicture.length > MAX_PICTURE_LENGTH) throw new HttpError(400, 'Image is too large');
      picture = parsePictureDataUrl(profilePicture);
      if (!picture) throw new HttpError(400, 'Profile picture must be a base64 image data URL');
    }
    const user = store.updateProfile(req.user.id, { bio, picture });
    res.json({ user: ownUserRecord(user) });
  }));

  // The address user records give as profilePicture. Like the records that
  // name it, it is only for signed-in users. The `v` digest in the address
  // names one version of the picture, so that version may be kept forever;
  // an address with another `v` still answers, with the current picture,
  // but only to be revalidated.
  router.get('/:userId/picture', handle((req, res) => {
    const picture = store.picture(req.params.userId);
    if (!picture) throw new HttpError(404, 'This user has no picture');
    const current = req.query.v === picture.digest;
    const etag = `"${picture.digest}"`;
    res.set({
      'Content-Type': picture.content_type,
      ETag: etag,
      'Cache-Control': current ? `private, max-age=${YEAR_SECONDS}, immutable` : 'private, no-cache',
      // Whatever the bytes are, they are shown as the declared image and
      // never run as a page of this origin.
      'X-Content-Type-Options': 'nosniff',
      'Content-Security-Policy': "default-src 'none'; sandbox",
    });
    // Checked here rather than by express, which sends the whole picture
    // again whenever the request also says Cache-Control: no-cache (as
    // fetch() does for any conditional request).
    const known = (req.get('If-None-Match') || '').split(',').map((tag) => tag.trim().replace(/^W\//, ''));
    if (known.includes(etag) || known.includes('*')) return res.status(304).end();
    return res.send(picture.data);
  }));

  return router;
}

module.exports = { usersRoutes };
