'use strict';

const express = require('express');
const { HttpError } = require('../rules');
const { userRecord, ownUserRecord } = require('../records');
const { handle, bodyOf } = require('./common');

const MAX_SEARCH_RESULTS = 20;
const MAX_BIO_LENGTH = 500;
const MAX_PICTURE_LENGTH = 3 * 1024 * 1024;
const PICTURE_SHAPE = /^data:image\/[a-zA-Z0-9.+-]+;base64,[A-Za-z0-9+/]*={0,2}$/;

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
    if (profilePicture !== undefined) {
      if (typeof profilePicture !== 'string' || !profilePicture.startsWith('data:image/')) {
        throw new HttpError(400, 'Profile picture must be an image');
      }
      if (profilePicture.length > MAX_PICTURE_LENGTH) throw new HttpError(400, 'Image is too large');
      if (!PICTURE_SHAPE.test(profilePicture)) throw new HttpError(400, 'Profile picture must be a base64 image data URL');
    }
    const user = store.updateProfile(req.user.id, { bio, profilePicture });
    res.json({ user: ownUserRecord(user) });
  }));

  return router;
}

module.exports = { usersRoutes };
